// The simulator's script language: any bytes are parsed without harm, and a script that parses
// plays on the real scene (its run cut short) without harm either.
#include <sstream>

#include "FuzzSupport.h"
#include "app/Script.h"
#include "engine/scene/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in{std::string(fuzz::Bytes(data, size))};
  std::vector<soulroad::ScriptCommand> commands;
  std::string error;
  if (!soulroad::ParseScript(in, commands, error)) return 0;
  auto session = fuzz::Session(std::make_unique<platform::MemoryPreferenceStore>());
  soulroad::ScriptRunner runner(session->GetEngine(), std::move(commands),
                                [&] { session->DumpJson(); });
  for (int frame = 0; frame < 240 && runner.BeforeFrame(); ++frame) session->Step(1 / 60.f);
  return 0;
}
