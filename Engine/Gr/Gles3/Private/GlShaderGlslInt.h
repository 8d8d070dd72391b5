// The translator's own steps, shared by its two sources (the instruction
// walk and the naming and declarations).
#pragma once

#include <cstdarg>

#include "GlShader.h"

// snprintf that answers false when the text did not fit.
bool IGlGlslFormat(char* buf, u32 chars, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Logs the failure, writes it into the body as an "#error" line and marks
// the translation failed.
void IGlGlslFail(IGlGlslTranslator* state, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Where an operand text's swizzle starts (its last "."), or its length when
// it has none or a "]" follows that point.
u32 IGlGlslCutPoint(const char* text);
// The text with its swizzle cut after at most letters letters.
void IGlGlslCut(char* dest, u32 chars, const char* text, u32 letters);
// The text without its swizzle.
void IGlGlslStrip(char* dest, u32 chars, const char* text);

// Names a register operand (prefix, name, suffix, swizzle), declaring
// uniforms and varyings on first use. False (failed) for bad tokens.
bool IGlGlslOperand(IGlGlslTranslator* state, u32 token, bool destination, char* text, u32 chars);
// The name of constant register reg: its range's name or c_nnnn.
bool IGlGlslConstName(IGlGlslTranslator* state, u32 reg, char* name, u32 chars, bool declare);
bool IGlGlslFindRange(const IGlGlslTranslator* state, u32 reg, u32* range, u32* offset);

// The variable that a destination name (without mask) writes, declaring a
// temporary or a uniform's local copy on its first write; null when the
// name does not fit.
const char* IGlGlslAlias(IGlGlslTranslator* state, const char* name);

// Declarations; each happens once per name. The sampler declaration fails
// for types outside 1..4.
bool IGlGlslDeclareSampler(IGlGlslTranslator* state, const char* name, u32 type);
u32 IGlGlslSamplerType(const IGlGlslTranslator* state, const char* name);
void IGlGlslDeclareUniform(IGlGlslTranslator* state, const char* name, u32 count);

// The dcl instruction: names and declares an input, output or sampler.
bool IGlGlslDeclare(IGlGlslTranslator* state, u32 usageToken, u32 registerToken);

// The attribute location of a vertex-format element bit.
u32 IGlGlslAttributeLocation(u32 fvf, u32 bit);
