#include "platform/win32/Win32Clipboard.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/win32/WideText.h"
#include "platform/win32/Win32Api.h"
#include "text/EightBitText.h"

namespace textmantle {
namespace {

// The formats that tell clipboard-history tools to keep nothing of the content.
constexpr char kExcludeFromMonitoring[] = "ExcludeClipboardContentFromMonitorProcessing";
constexpr std::array<const char*, 2> kRefusedHistories = {"CanIncludeInClipboardHistory",
                                                          "CanUploadToCloudClipboard"};

// An owner that renders its data on request may not have it ready at the first ask.
constexpr std::uint32_t kRetryAfter = 50;

// Names of formats and atoms are at most 255 characters.
constexpr int kMaximumNameLength = 255;

// Formats whose data is a handle of the system (a bitmap, a metafile, a palette) or no data at
// all, rather than a memory block.
bool IsMemoryBlockFormat(ClipboardFormat format) {
  switch (format) {
    case 0:
    case CF_BITMAP:
    case CF_METAFILEPICT:
    case CF_PALETTE:
    case CF_ENHMETAFILE:
    case CF_OWNERDISPLAY:
    case CF_DSPBITMAP:
    case CF_DSPMETAFILEPICT:
    case CF_DSPENHMETAFILE:
      return false;
    default:
      return format < CF_GDIOBJFIRST || format > CF_GDIOBJLAST;
  }
}

// The whole block of the format on the open clipboard; nullopt when there is none to read.
std::optional<std::vector<std::uint8_t>> ReadBlock(ClipboardFormat format) {
  const HANDLE data = ::GetClipboardData(format);
  if (data == nullptr) return std::nullopt;
  const SIZE_T size = GlobalSize(data);
  // A block of no bytes cannot be locked.
  if (size == 0) return std::vector<std::uint8_t>();
  const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(data));
  if (bytes == nullptr) return std::nullopt;
  std::vector<std::uint8_t> block(bytes, bytes + size);
  GlobalUnlock(data);
  return block;
}

HGLOBAL GlobalBlockOf(const std::vector<std::uint8_t>& bytes) {
  // A block of no bytes would be a discarded one, which the clipboard does not take: an empty
  // block gets one zero byte of slack.
  const HGLOBAL memory =
      GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::max<SIZE_T>(bytes.size(), 1));
  if (memory == nullptr || bytes.empty()) return memory;
  void* locked = GlobalLock(memory);
  if (locked == nullptr) {
    GlobalFree(memory);
    return nullptr;
  }
  std::memcpy(locked, bytes.data(), bytes.size());
  GlobalUnlock(memory);
  return memory;
}

}  // namespace

Win32ClipboardService::Win32ClipboardService(Win32HiddenWindows& windows,
                                             std::function<const CodePage&()> codePage)
    : windows_(windows), codePage_(std::move(codePage)) {}

Win32ClipboardService::~Win32ClipboardService() {
  StopListening();
}

bool Win32ClipboardService::OpenClipboard(WindowHandle owner) {
  if (!::OpenClipboard(HwndOf(owner))) return false;
  changed_ = false;
  return true;
}

bool Win32ClipboardService::CloseClipboard() {
  if (!::CloseClipboard()) return false;
  // The system's message comes through the queue, later; the viewer learns of the program's
  // own change at once, as a viewer of the chain does, and the message then finds it told.
  if (std::exchange(changed_, false)) TellViewer();
  return true;
}

bool Win32ClipboardService::EmptyClipboard() {
  if (!::EmptyClipboard()) return false;
  changed_ = true;
  return true;
}

std::optional<std::vector<std::uint8_t>> Win32ClipboardService::GetClipboardData(
    ClipboardFormat format) {
  if (!IsMemoryBlockFormat(format)) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> block = ReadBlock(format);
  if (!block && ::IsClipboardFormatAvailable(format)) {
    windows_.HandleSentMessages(kRetryAfter);
    block = ReadBlock(format);
  }
  return block;
}

bool Win32ClipboardService::SetClipboardData(ClipboardFormat format,
                                             std::vector<std::uint8_t> block) {
  if (!IsMemoryBlockFormat(format)) return false;
  const HGLOBAL memory = GlobalBlockOf(block);
  if (memory == nullptr) return false;
  // The system owns the block once it has taken it.
  if (::SetClipboardData(format, memory) == nullptr) {
    GlobalFree(memory);
    return false;
  }
  changed_ = true;
  return true;
}

void Win32ClipboardService::MarkContentSecret() {
  SetClipboardData(RegisterClipboardFormat(kExcludeFromMonitoring), {});
  const std::vector<std::uint8_t> no(sizeof(DWORD), 0);
  for (const char* name : kRefusedHistories) SetClipboardData(RegisterClipboardFormat(name), no);
}

std::optional<std::u16string> Win32ClipboardService::ReadSelectedText() {
  // Windows keeps no selection apart from the clipboard.
  return std::nullopt;
}

bool Win32ClipboardService::IsClipboardFormatAvailable(ClipboardFormat format) {
  return format != 0 && ::IsClipboardFormatAvailable(format);
}

int Win32ClipboardService::CountClipboardFormats() {
  return ::CountClipboardFormats();
}

ClipboardFormat Win32ClipboardService::EnumClipboardFormats(ClipboardFormat previous) {
  return static_cast<ClipboardFormat>(::EnumClipboardFormats(previous));
}

std::string Win32ClipboardService::GetClipboardFormatName(ClipboardFormat format) {
  std::array<wchar_t, kMaximumNameLength + 1> name{};
  const int length = GetClipboardFormatNameW(format, name.data(), static_cast<int>(name.size()));
  if (length <= 0) return {};
  return ToEightBit(Utf16Of(std::wstring_view(name.data(), static_cast<std::size_t>(length))),
                    codePage_());
}

ClipboardFormat Win32ClipboardService::RegisterClipboardFormat(std::string_view name) {
  if (name.empty()) return 0;
  return static_cast<ClipboardFormat>(
      RegisterClipboardFormatW(WideOf(FromEightBit(name, codePage_())).c_str()));
}

WindowHandle Win32ClipboardService::SetClipboardViewer(WindowHandle viewer) {
  if (!windows_.Contains(viewer)) return kNoWindow;
  viewer_ = viewer;
  Listen();
  // A window that joins is told of the content there is, as the chain tells it.
  toldSequence_ = GetClipboardSequenceNumber();
  windows_.Send(viewer_, Message{MessageId::kDrawClipboard});
  return kNoWindow;
}

bool Win32ClipboardService::ChangeClipboardChain(WindowHandle remove, WindowHandle next) {
  if (remove != viewer_) return true;
  viewer_ = next;
  if (viewer_ == kNoWindow) StopListening();
  return true;
}

void Win32ClipboardService::Listen() {
  if (listener_ != kNoWindow) return;
  listener_ = windows_.Create([this](WindowHandle window, const Message& message) {
    if (message.id == static_cast<MessageId>(WM_CLIPBOARDUPDATE)) {
      TellViewer();
      return std::intptr_t{0};
    }
    return static_cast<std::intptr_t>(DefWindowProcW(HwndOf(window), static_cast<UINT>(message.id),
                                                     message.wParam, message.lParam));
  });
  if (listener_ != kNoWindow) AddClipboardFormatListener(HwndOf(listener_));
}

void Win32ClipboardService::StopListening() {
  if (listener_ == kNoWindow) return;
  RemoveClipboardFormatListener(HwndOf(listener_));
  windows_.Destroy(std::exchange(listener_, kNoWindow));
}

void Win32ClipboardService::TellViewer() {
  // The system may report one change more than once.
  const DWORD sequence = GetClipboardSequenceNumber();
  if (viewer_ == kNoWindow || sequence == toldSequence_) return;
  toldSequence_ = sequence;
  windows_.Send(viewer_, Message{MessageId::kDrawClipboard});
}

}  // namespace textmantle
