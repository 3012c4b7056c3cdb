// The PC facilities the program needs, as free functions. Exactly one
// realisation is linked: pc/sim on Linux, pc/real on the real machine. Each
// keeps the PC's own semantics (DOS error codes, BIOS cursor rules, cell byte
// order), so the program cannot tell them apart.
#pragma once

#include <cstdint>

namespace pc {

// ---- I/O ports and the interrupt flag -------------------------------------

std::uint8_t PortRead(std::uint16_t port);               // IN AL, DX
void PortWrite(std::uint16_t port, std::uint8_t value);  // OUT DX, AL
void DisableInterrupts();                                // CLI
void EnableInterrupts();                                 // STI

// ---- Real-mode memory -----------------------------------------------------

std::uint8_t PeekByte(std::uint16_t segment, std::uint16_t offset);
std::uint16_t PeekWord(std::uint16_t segment, std::uint16_t offset);
void PokeWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value);

// BIOS data area, segment 40h.
inline constexpr std::uint16_t kBiosDataSegment = 0x0040;
inline constexpr std::uint16_t kBdaEquipment = 0x10;        // word; bits 4-5 initial video mode
inline constexpr std::uint16_t kBdaMemorySize = 0x13;       // word, KiB of conventional memory
inline constexpr std::uint16_t kBdaVideoMode = 0x49;        // byte, the mode INT 10h 00h set
inline constexpr std::uint16_t kBdaScreenColumns = 0x4A;    // word
inline constexpr std::uint16_t kBdaPageBytes = 0x4C;        // word, bytes of one video page
inline constexpr std::uint16_t kBdaCursorPositions = 0x50;  // 8 words, high byte row, low column
inline constexpr std::uint16_t kBdaCursorShape = 0x60;      // word, start line high, end line low
inline constexpr std::uint16_t kBdaActivePage = 0x62;       // byte
inline constexpr std::uint16_t kBdaCrtcPort = 0x63;         // word, 3B4h mono or 3D4h colour
inline constexpr std::uint16_t kBdaTickCount = 0x6C;        // dword, 18.2 Hz since midnight
inline constexpr std::uint16_t kBdaScreenRowsMinusOne = 0x84;  // byte (EGA and later)

inline constexpr std::uint16_t kEquipmentVideoMask = 0x30;
inline constexpr std::uint16_t kEquipmentVideoMono = 0x30;  // initial mode 80x25 monochrome

inline constexpr std::uint16_t kMonoVideoSegment = 0xB000;
inline constexpr std::uint16_t kColourVideoSegment = 0xB800;
inline constexpr std::uint16_t kColourPageBytes = 4096;  // one 80x25 page, rounded up

// ---- BIOS video (INT 10h) -------------------------------------------------

struct CursorState {
  std::uint8_t row;     // 0-based
  std::uint8_t column;  // 0-based
  std::uint16_t shape;  // start scan line in the high byte, end line in the low
};

void BiosSetCursorShape(std::uint16_t shape);                                          // 01h
void BiosSetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column);  // 02h
CursorState BiosReadCursor(std::uint8_t page);                                         // 03h
// 06h: lines 0 blanks the whole window; rows and columns 0-based, inclusive.
void BiosScrollUp(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top, std::uint8_t left,
                  std::uint8_t bottom, std::uint8_t right);
// 09h: count copies of ch in attribute at the page's cursor; the cursor stays.
void BiosWriteCharAttribute(std::uint8_t ch, std::uint8_t page, std::uint8_t attribute,
                            std::uint16_t count);
// 0Eh: in text modes the cell keeps its attribute; colour only counts in graphics modes.
// kBell (ASCII BEL) is not written: the teletype sounds the speaker instead.
inline constexpr std::uint8_t kBell = 7;
void BiosTeletype(std::uint8_t ch, std::uint8_t page, std::uint8_t colour);

// ---- DOS (INT 21h) ----------------------------------------------------------

struct DosVersion {
  std::uint8_t major;
  std::uint8_t minor;
};

// A DOS call's outcome: error 0 means carry clear and value holds AX.
struct DosResult {
  std::uint16_t value;
  std::uint16_t error;
};

// DOS error codes (carry set, AX), and the extended codes of the critical
// errors that the real PC's realisation (pc/real) fails instead of prompting.
inline constexpr std::uint16_t kDosErrorFileNotFound = 2;
inline constexpr std::uint16_t kDosErrorPathNotFound = 3;
inline constexpr std::uint16_t kDosErrorTooManyFiles = 4;
inline constexpr std::uint16_t kDosErrorAccessDenied = 5;
inline constexpr std::uint16_t kDosErrorBadHandle = 6;
inline constexpr std::uint16_t kDosErrorInvalidAccess = 12;
inline constexpr std::uint16_t kDosErrorWriteProtected = 19;
inline constexpr std::uint16_t kDosErrorDriveNotReady = 21;

inline constexpr std::uint8_t kDosOpenRead = 0;
inline constexpr std::uint8_t kDosOpenWrite = 1;
inline constexpr std::uint8_t kDosOpenReadWrite = 2;

inline constexpr std::uint16_t kDosDeviceInfoIsDevice = 0x80;  // 4400h, DX bit 7
inline constexpr std::uint16_t kDosHandleStdout = 1;

DosVersion DosGetVersion();        // 30h
std::uint16_t DosGetPspSegment();  // 62h
std::uint8_t DosReadKey();         // 07h: no echo, no Ctrl+C check; 0 precedes a scan code
void DosFlushInput();              // 0Ch AL=0: type-ahead discarded
// 06h to standard output: direct, with no Ctrl+C check.
void DosWriteChar(std::uint8_t ch);
// 4400h: device information word of a handle.
DosResult DosGetDeviceInfo(std::uint16_t handle);
// Paths are NUL-terminated. Open and create return the handle in value.
DosResult DosOpen(const char* path, std::uint8_t mode);  // 3Dh
DosResult DosCreate(const char* path);                   // 3Ch, normal attribute
DosResult DosRead(std::uint16_t handle, void* buffer, std::uint16_t count);         // 3Fh
DosResult DosWrite(std::uint16_t handle, const void* buffer, std::uint16_t count);  // 40h
DosResult DosClose(std::uint16_t handle);                                           // 3Eh
DosResult DosDelete(const char* path);                                              // 41h

struct FarPointer {
  std::uint16_t segment;
  std::uint16_t offset;
};
FarPointer DosGetVector(std::uint8_t interrupt);      // 35h
[[noreturn]] void DosTerminate(std::uint8_t status);  // 4Ch

// ---- Multiplex (INT 2Fh) ----------------------------------------------------

std::uint16_t Multiplex(std::uint16_t ax);

}  // namespace pc
