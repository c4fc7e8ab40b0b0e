#pragma once
// Standard input and output as bytes: a console's lines end in "\n" on every system (Windows
// would otherwise write "\r\n" and read "\r\n" as two characters).
namespace gk {

void UseBinaryStandardStreams();

}  // namespace gk
