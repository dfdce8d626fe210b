// A simulated text editor: its own process and window, a text with a selection and a caret,
// and the clipboard keys of every editor.

#include <algorithm>
#include <map>

#include "platform/ClipboardBlocks.h"
#include "platform/sim/SimDesktop.h"

namespace textmantle::sim {

namespace {

// Virtual-key codes of letters equal their uppercase ASCII codes, so Handle can compare wParam
// with 'C' (0x43) directly, whether or not Shift is held.
constexpr std::uint8_t kVkC = 'C';
constexpr std::uint8_t kVkV = 'V';
constexpr const char* kRichTextFormatName = "Rich Text Format";

}  // namespace

// Holds the whole state of the editor. The window procedure keeps a raw pointer to this object, so
// it must stay at one address for as long as the window exists; SimEditor owns it through a
// unique_ptr for that reason among others.
class SimEditor::Impl {
 public:
  // processName is used again for the window below, so it is passed to CreateProcess without being
  // moved from. The desktop must outlive the editor, because the destructor calls KillProcess on
  // it.
  Impl(SimDesktop& desktop, std::string processName, std::u16string text)
      : desktop_(desktop), process_(desktop.CreateProcess(processName)), text_(std::move(text)) {
    // Created in the body, when all members are initialized, since the procedure reads them
    // through this.
    window_ = desktop.CreateTopLevelWindow(
        process_, processName,
        [this](WindowHandle, const Message& message) { return Handle(message); });
  }

  // The editor quits: its window vanishes with its process, without calling back into this.
  ~Impl() { desktop_.KillProcess(process_.Id()); }
  // A copy would share the process, so the first destructor to run would kill it for both, and the
  // window would still call the source object.
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  WindowHandle Window() const { return window_; }
  SimProcess& Process() { return process_; }
  const std::u16string& Text() const { return text_; }
  // The old selection may lie beyond the end of the new text, so it goes back to the start
  // together with the caret.
  void SetText(std::u16string text) {
    text_ = std::move(text);
    Select(0, 0);
  }
  // Clamps both values to the text and puts the caret at the end of the selection. With five
  // characters, Select(3, 10) gives start 3, length 2 and caret 5, and Select(9, 1) gives start 5,
  // length 0. The length is compared with what remains rather than added to start first, so a huge
  // length cannot overflow.
  void Select(std::size_t start, std::size_t length) {
    selectionStart_ = std::min(start, text_.size());
    selectionLength_ = std::min(length, text_.size() - selectionStart_);
    caret_ = selectionStart_ + selectionLength_;
  }
  // substr throws when the start is past the end; the clamping in Select rules that out.
  std::u16string SelectedText() const { return text_.substr(selectionStart_, selectionLength_); }
  std::size_t Caret() const { return caret_; }
  // The text goes along with each later copy, whatever is selected then. An empty string stops
  // that.
  void SetRichText(std::string rtf) { richText_ = std::move(rtf); }
  // An empty block withdraws the format instead of offering it with no data; a second block under
  // the same name replaces the first.
  void SetCopiedFormat(std::string name, std::string block) {
    if (block.empty()) {
      copiedFormats_.erase(name);
    } else {
      copiedFormats_[std::move(name)] = std::move(block);
    }
  }
  int Copies() const { return copies_; }
  int Pastes() const { return pastes_; }
  void UseTerminalKeys() { terminalKeys_ = true; }
  int Interrupts() const { return interrupts_; }

 private:
  // Reacts to key presses with Control held and answers 0 to everything. It relies on DeliverInput
  // updating the key state before it sends the message.
  std::intptr_t Handle(const Message& message) {
    if (message.id != MessageId::kKeyDown || !desktop_.IsKeyDown(kVkControl)) return 0;
    // With terminal keys, plain Ctrl+C counts as an interrupt and other Ctrl keys do nothing,
    // while Ctrl+Shift+C and Ctrl+Shift+V fall through to the usual copy and paste.
    if (terminalKeys_ && !desktop_.IsKeyDown(kVkShift)) {
      if (message.wParam == kVkC) ++interrupts_;
      return 0;
    }
    switch (message.wParam) {
      case kVkC:
        Copy();
        break;
      case kVkV:
        Paste();
        break;
      case kVkHome:
        Select(0, 0);
        break;
      default:
        break;
    }
    return 0;
  }

  // An empty selection still replaces the clipboard content, with an empty text, and counts as a
  // copy.
  void Copy() {
    ClipboardService& clipboard = process_.Services().Clipboard();
    // When the clipboard cannot be opened the copy is dropped without a retry and copies_ stays as
    // it was.
    if (!clipboard.OpenClipboard(window_)) return;
    clipboard.EmptyClipboard();
    clipboard.SetClipboardData(kFormatUnicodeText, Utf16TextBlock(SelectedText()));
    if (!richText_.empty()) {
      std::vector<std::uint8_t> rtf(richText_.begin(), richText_.end());
      // The rich text gets a terminating zero byte here; the blocks of copiedFormats_ below are
      // placed exactly as they were given.
      rtf.push_back(0);
      clipboard.SetClipboardData(clipboard.RegisterClipboardFormat(kRichTextFormatName),
                                 std::move(rtf));
    }
    // The map is sorted, so the formats are placed in order of their names, not in the order they
    // were set.
    for (const auto& [name, block] : copiedFormats_) {
      clipboard.SetClipboardData(clipboard.RegisterClipboardFormat(name),
                                 std::vector<std::uint8_t>(block.begin(), block.end()));
    }
    // Counted before the close, so code that runs during CloseClipboard already sees the new
    // number.
    ++copies_;
    clipboard.CloseClipboard();
  }

  // The block is fetched and the clipboard closed before the text changes. Without a text block,
  // the text, the selection and pastes_ stay untouched.
  void Paste() {
    ClipboardService& clipboard = process_.Services().Clipboard();
    if (!clipboard.OpenClipboard(window_)) return;
    const auto block = clipboard.GetClipboardData(kFormatUnicodeText);
    clipboard.CloseClipboard();
    if (!block) return;
    const std::u16string pasted = Utf16BlockText(*block);
    // Pasting XYZ over the selection (1, 2) of abcd gives aXYZd, and the next line puts the caret
    // at 1 + 3 = 4 with nothing selected.
    text_.replace(selectionStart_, selectionLength_, pasted);
    Select(selectionStart_ + pasted.size(), 0);
    ++pastes_;
  }

  SimDesktop& desktop_;
  SimProcess& process_;
  WindowHandle window_ = kNoWindow;
  std::u16string text_;
  // Start plus length never exceeds the size of text_, and caret_ is their sum. Code that changes
  // text_ must call Select afterwards to restore this.
  std::size_t selectionStart_ = 0;
  std::size_t selectionLength_ = 0;
  std::size_t caret_ = 0;
  std::string richText_;
  std::map<std::string, std::string> copiedFormats_;
  int copies_ = 0;
  int pastes_ = 0;
  bool terminalKeys_ = false;
  int interrupts_ = 0;
};

SimEditor::SimEditor(SimDesktop& desktop, std::string processName, std::u16string text)
    : impl_(std::make_unique<Impl>(desktop, std::move(processName), std::move(text))) {}
// Defaulted here, where Impl is a complete type, as the unique_ptr needs to delete it.
SimEditor::~SimEditor() = default;

WindowHandle SimEditor::Window() const {
  return impl_->Window();
}
SimProcess& SimEditor::Process() {
  return impl_->Process();
}
const std::u16string& SimEditor::Text() const {
  return impl_->Text();
}
void SimEditor::SetText(std::u16string text) {
  impl_->SetText(std::move(text));
}
void SimEditor::Select(std::size_t start, std::size_t length) {
  impl_->Select(start, length);
}
// Leaves the caret at the end of the text, as Select does for any range.
void SimEditor::SelectAll() {
  impl_->Select(0, impl_->Text().size());
}
std::u16string SimEditor::SelectedText() const {
  return impl_->SelectedText();
}
std::size_t SimEditor::Caret() const {
  return impl_->Caret();
}
void SimEditor::SetRichText(std::string rtf) {
  impl_->SetRichText(std::move(rtf));
}
void SimEditor::SetCopiedFormat(std::string name, std::string block) {
  impl_->SetCopiedFormat(std::move(name), std::move(block));
}
int SimEditor::Copies() const {
  return impl_->Copies();
}
int SimEditor::Pastes() const {
  return impl_->Pastes();
}
void SimEditor::UseTerminalKeys() {
  impl_->UseTerminalKeys();
}
int SimEditor::Interrupts() const {
  return impl_->Interrupts();
}

}  // namespace textmantle::sim
