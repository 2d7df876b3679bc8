// The link check: only plain http and https links pass, whatever the bytes, and a passed link
// holds nothing a shell or a terminal would act on.
#include <cctype>
#include <string>

#include "FuzzSupport.h"
#include "engine/services/UrlOpener.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view url = fuzz::Bytes(data, size);
  if (!platform::IsOpenableUrl(url)) return 0;
  std::string scheme(url.substr(0, 8));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!scheme.starts_with("http://") && !scheme.starts_with("https://")) __builtin_trap();
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f) __builtin_trap();
  return 0;
}
