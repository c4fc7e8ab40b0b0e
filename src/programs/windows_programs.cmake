# The Windows programs: glimmerkit.exe on the Win32 desktop (added once the backend is complete).
