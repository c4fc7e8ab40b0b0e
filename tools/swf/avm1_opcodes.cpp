/*
 * Turns an action code into its mnemonic through one switch over codes from the op enumeration. It
 * keeps no state, and the views it returns point at string literals, so they stay valid for the
 * whole run and need no copy.
 */
#include "avm1_opcodes.h"

namespace gk::swf::op {

// Each mnemonic is spelled as its enumerator, so a renamed code needs its case and its text
// changed together. For example, 0x52 gives CallMethod.
std::string_view Name(std::uint8_t code) {
    switch (code) {
        case End: return "End";
        case NextFrame: return "NextFrame";
        case PrevFrame: return "PrevFrame";
        case Play: return "Play";
        case Stop: return "Stop";
        case Add: return "Add";
        case Subtract: return "Subtract";
        case Multiply: return "Multiply";
        case Divide: return "Divide";
        case Equals: return "Equals";
        case Less: return "Less";
        case And: return "And";
        case Or: return "Or";
        case Not: return "Not";
        case Pop: return "Pop";
        case ToInteger: return "ToInteger";
        case GetVariable: return "GetVariable";
        case SetVariable: return "SetVariable";
        case Trace: return "Trace";
        case DefineLocal: return "DefineLocal";
        case CallFunction: return "CallFunction";
        case Return: return "Return";
        case Modulo: return "Modulo";
        case NewObject: return "NewObject";
        case DefineLocal2: return "DefineLocal2";
        case InitArray: return "InitArray";
        case InitObject: return "InitObject";
        case TypeOf: return "TypeOf";
        // Add2, Less2 and Equals2 have codes of their own, apart from the earlier three: 0x0A is
        // Add and 0x47 is Add2.
        case Add2: return "Add2";
        case Less2: return "Less2";
        case Equals2: return "Equals2";
        case ToNumber: return "ToNumber";
        case ToString: return "ToString";
        case PushDuplicate: return "PushDuplicate";
        case StackSwap: return "StackSwap";
        case GetMember: return "GetMember";
        case SetMember: return "SetMember";
        case Increment: return "Increment";
        case Decrement: return "Decrement";
        case CallMethod: return "CallMethod";
        case NewMethod: return "NewMethod";
        case StrictEquals: return "StrictEquals";
        case Greater: return "Greater";
        case GotoFrame: return "GotoFrame";
        case StoreRegister: return "StoreRegister";
        case ConstantPool: return "ConstantPool";
        case DefineFunction2: return "DefineFunction2";
        case Push: return "Push";
        case Jump: return "Jump";
        case GetURL2: return "GetURL2";
        case If: return "If";
        case DefineFunction: return "DefineFunction";
        // An empty view, not an exception, marks a code without a case here, such as 0x01.
        // DecodeActions accepts such codes, so a caller that prints names has to test for it.
        default: return {};
    }
}

}  // namespace gk::swf::op
