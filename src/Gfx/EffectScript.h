// Running an effect file's script: its globals give the stage texts and the
// render state of an EffectSource. The only part of effects that needs the
// script host; a demo built from its web export does without it.
#pragma once

#include "Gfx/EffectBook.h"
#include "Gfx/EffectSource.h"
#include "Platform/Log.h"

#include <cstdint>
#include <memory>
#include <string>

class DemoArchive;
class ScriptHost;
struct ScriptAllowance;

// Runs the chunk effectText (NUL-terminated) in host and reads its keys into
// source; a key the player does not read is an error line. A chunk that does
// not run leaves source.ran false. fileName names the effect in the lines
// and places each stage text at its line of the file where it can.
void ReadEffectScript(std::unique_ptr<ScriptHost> host, const char* effectText, const std::string& fileName,
                      EffectSource& source);

// The reader of a demo's EffectBook: the effect files of archive, their
// scripts run on the demo's allowance. A missing file is the archive read's
// error line.
EffectBook::Reader EffectScriptReader(const DemoArchive& archive, ScriptAllowance& scripts);

// The two effect-file members of the script host's evaluation family: format
// and evaluate an expression like "return Priority"; when its value passes
// the rule, store it in value and return true, otherwise leave value alone.
// Integers: a number or a numeric string, truncated toward zero.
// Booleans: only true or false.
bool TryEvalInt(ScriptHost& host, int32_t& value, const char* format, ...) ASTER_PRINTF(3, 4);
bool TryEvalBool(ScriptHost& host, bool& value, const char* format, ...) ASTER_PRINTF(3, 4);

// One name of an effect-file enum table; a table ends with a null name.
struct EnumName {
    const char* name;
    GLenum value;
};

// Reads the global as text (a string, or a number in its text form) and
// stores the value of the exactly matching name. True for any string or
// number, matched or not; false (value untouched) for any other type.
bool LookupEnumGlobal(ScriptHost& host, const char* global, GLenum& value, const EnumName* names);
