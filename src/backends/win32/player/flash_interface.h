#pragma once
// The Shockwave Flash ActiveX control as its type library publishes it: the class, its dispatch
// interface and event interface, and the dispatch ids of the members the player uses. The
// container calls the control through IDispatch only, so no vtable layout is assumed.
#include "backends/win32/win32_api.h"

#include <guiddef.h>

namespace gk::win32::flash {

// {D27CDB6E-AE6D-11CF-96B8-444553540000}
inline constexpr CLSID ClassId = {0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// IShockwaveFlash, a dual interface: {D27CDB6C-AE6D-11CF-96B8-444553540000}
inline constexpr IID PlayerInterface = {0xD27CDB6C, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// _IShockwaveFlashEvents, a dispatch interface: {D27CDB6D-AE6D-11CF-96B8-444553540000}
inline constexpr IID EventInterface = {0xD27CDB6D, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// Properties.
inline constexpr DISPID Quality = 105;
inline constexpr DISPID Loop = 106;
inline constexpr DISPID Movie = 102;
inline constexpr DISPID ScaleMode = 120;
inline constexpr DISPID AlignMode = 121;
inline constexpr DISPID BackgroundColor = 123;
inline constexpr DISPID Playing = 125;
inline constexpr DISPID WMode = 133;
inline constexpr DISPID Menu = 135;
inline constexpr DISPID Scale = 137;
inline constexpr DISPID DeviceFont = 138;
inline constexpr DISPID EmbedMovie = 139;
inline constexpr DISPID Quality2 = 141;
inline constexpr DISPID AllowScriptAccess = 171;

// Methods.
inline constexpr DISPID Play = 112;
inline constexpr DISPID Stop = 113;
inline constexpr DISPID Rewind = 116;
inline constexpr DISPID StopPlay = 126;
inline constexpr DISPID GotoFrame = 127;
inline constexpr DISPID CallFunction = 198;
inline constexpr DISPID SetReturnValue = 199;

// Events.
inline constexpr DISPID FlashCallEvent = 197;

// IPersistStreamInit::Load takes a movie as this tag ("fUfU"), the movie's length (both 32-bit
// little-endian) and the movie's bytes.
inline constexpr DWORD StreamMovieTag = 0x55665566;

}  // namespace gk::win32::flash
