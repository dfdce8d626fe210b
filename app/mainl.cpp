/*
 * Turns a hotkey press into a copy, a transformation and a paste. The press arms ClipNote1 and
 * sends the copy keys; the clipboard change that follows does the rest, passing the text through
 * Memo1 back to the clipboard. The slots share this path and part ways where lastHotKeyId_ is
 * compared with hotKeyIds_. Two timers on the hidden window bound it: one drops a press that no
 * copy followed, the other clears the clipboard afterwards.
 */
#include "app/mainl.h"

#include <algorithm>
#include <exception>

#include "app/EditorWindow.h"
#include "app/FileNameText.h"
#include "app/IniFile.h"
#include "app/Keystrokes.h"
#include "app/TForm1Layout.h"
#include "app/WaitPumping.h"
#include "crypto/Envelope.h"
#include "crypto/SecureWipe.h"
#include "platform/ClipboardBlocks.h"
#include "text/EightBitText.h"
#include "text/PathText.h"
#include "text/Utf.h"

namespace textmantle {
namespace {

constexpr std::string_view kSection = "Mantle";
constexpr std::uintptr_t kTimer1 = 1;
constexpr std::uintptr_t kDisarmTimer = 2;
constexpr std::int32_t kDefaultDelay = 500;
constexpr std::int32_t kClearAfterDelay = 1500;

std::string SlotKey(int slot) {
  return "HKey" + std::to_string(slot);
}

}  // namespace

// The initializers run in the header's member order: window_ is created before ClipNote1 and
// sharedClipboard_, which take its handle. FormCreate comes last because it registers hotkeys
// through HKMan.
TForm1::TForm1(Platform& platform, HotKeyModule& hotKeys, TForm1View& view, TForm1Paths paths)
    : platform_(platform),
      hotKeys_(hotKeys),
      view_(view),
      paths_(std::move(paths)),
      window_(platform.Windows().CreateHiddenWindow(
          [this](WindowHandle window, const Message& message) {
            return WindowProcedure(window, message);
          })),
      HKMan(platform),
      ClipNote1(platform, window_),
      sharedClipboard_(platform, window_) {
  HKMan.OnHotKeyPressed = [this](std::uint32_t hotKey, std::uint16_t index) {
    HKManHotKeyPressed(hotKey, index);
  };
  ClipNote1.OnClipboardChange = [this](TClipNote& sender) { ClipNote1ClipboardChange(sender); };
  FormCreate();
}

TForm1::~TForm1() {
  // Destroying the window takes the notifier out of the clipboard viewer chain.
  platform_.Windows().DestroyWindow(window_);
}

// An error skips the rest of the handler, but the code after the Guarded call still runs;
// FormClose and ClipNote1ClipboardChange rely on that.
template <class Handler>
void TForm1::Guarded(Handler handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    view_.ShowError(Utf8ToUtf16(error.what()));
  }
}

std::u16string TForm1::TextOf(std::string_view eightBit) {
  return FromEightBit(eightBit, platform_.LegacyCodePage());
}

std::string TForm1::EightBitOf(std::u16string_view text) {
  return ToEightBit(text, platform_.LegacyCodePage());
}

std::intptr_t TForm1::WindowProcedure(WindowHandle window, const Message& message) {
  if (message.id == MessageId::kTimer && message.wParam == kTimer1) {
    Guarded([this] { Timer1Timer(); });
    return 0;
  }
  if (message.id == MessageId::kTimer && message.wParam == kDisarmTimer) {
    Disarm();
    return 0;
  }
  return platform_.Windows().DefWindowProc(window, message);
}

void TForm1::FormCreate() {
  ClipAccess = std::make_unique<tMyClipboard>(platform_, sharedClipboard_, window_);
  std::error_code error;
  if (!std::filesystem::exists(paths_.settings, error)) {
    // A missing help document gives no message.
    platform_.Processes().StartProgramOrDocument(PathToUtf8(paths_.helpDocument));
  }
  LoadSettings();
  RtfFormat = platform_.Clipboard().RegisterClipboardFormat("Rich Text Format");
}

void TForm1::FormShow() {
  // The work area's size is used as coordinates, so the window keeps its distance from the
  // corner of a work area that starts at the screen's origin.
  const Rect workArea = platform_.Windows().WorkArea();
  // A 1920 by 1040 work area and a 400 by 300 window give 1470, 690: a gap of 50 on the right and
  // at the bottom.
  view_.MoveWindow(workArea.Width() - (view_.WindowWidth() + 50),
                   workArea.Height() - (view_.WindowHeight() + 50));
}

void TForm1::FormClose() {
  Guarded([this] {
    ClipAccess.reset();
    platform_.Loop().KillTimer(window_, kTimer1);
    platform_.Loop().KillTimer(window_, kDisarmTimer);
    timer1Running_ = false;
    SaveSettings();
  });
  // Outside Guarded, so the hotkeys are removed even when saving the settings throws.
  HKMan.RemoveAllKeys();
}

void TForm1::LoadSettings() {
  const IniFile ini(paths_.settings);
  // The code page of 8-bit texts comes first: the other settings are read in it.
  if (const int number = ini.ReadInteger(kSection, "CodePage", 0);
      number > 0 && CodePage::IsSupported(static_cast<unsigned>(number))) {
    // A missing key reads as 0 and fails the test above, which leaves the platform's code page as
    // it was.
    platform_.SetLegacyCodePage(static_cast<unsigned>(number));
  }
  for (int slot = 1; slot <= kSlots; ++slot) {
    const std::string text =
        ini.ReadString(kSection, SlotKey(slot), "CTRL+" + std::to_string(slot));
    view_.SetHotKey(slot, hotKeys_.ParseHotKeyText(text, /*localized=*/true));
    const std::uint32_t combination = view_.HotKey(slot);
    hotKeyIds_[slot - 1] = HKMan.AddKey(combination);
    if (hotKeyIds_[slot - 1] == 0) {
      view_.ShowWarning(TextOf(hotKeys_.HotKeyText(combination, true)) +
                        u" couldn't be assigned to a hotkey.");
    }
  }
  view_.SetEditName(
      TextOf(ini.ReadString(kSection, "TextEditor", platform_.Processes().DefaultTextEditor())));
  view_.SetLineValue(
      std::clamp(ini.ReadInteger(kSection, "LineLength", 60), kMinLineLength, kMaxLineLength));
  delay_ = ini.ReadInteger(kSection, "Delay", kDefaultDelay);
  view_.SetClipFileName(TextOf(ini.ReadString(kSection, "FileName", "")));
}

void TForm1::SaveSettings() {
  // All keys go into the file in one write, so a failure leaves the old file whole.
  IniFile ini(paths_.settings);
  for (int slot = 1; slot <= kSlots; ++slot) {
    ini.WriteString(kSection, SlotKey(slot), hotKeys_.HotKeyText(view_.HotKey(slot), true));
  }
  ini.WriteString(kSection, "TextEditor", EightBitOf(view_.EditName()));
  ini.WriteInteger(kSection, "LineLength", view_.LineValue());
  ini.WriteString(kSection, "FileName", EightBitOf(view_.ClipFileName()));
  ini.Save();
}

void TForm1::HotKeyChange(int slot) {
  Guarded([&] {
    const std::uint32_t value = view_.HotKey(slot);
    // A reference into the array: a failed registration is stored as 0, which PressSlot reports as
    // no hotkey and the next change answers with AddKey.
    std::uint16_t& id = hotKeyIds_[slot - 1];
    // A slot whose registration failed has no registration to replace; it takes the new one.
    id = id == 0 ? HKMan.AddKey(value) : HKMan.ReplaceKey(id, value);
    if (id == 0) {
      view_.ShowWarning(TextOf(hotKeys_.HotKeyText(value, true)) +
                        u" couldn't be assigned to a hotkey.");
    }
  });
}

std::u16string TForm1::HotKeyDisplayText(std::uint32_t value) {
  return TextOf(hotKeys_.HotKeyText(value, true));
}

void TForm1::HKManHotKeyPressed(std::uint32_t /*hotKey*/, std::uint16_t index) {
  Guarded([&] {
    lastHotKeyId_ = index;
    // Armed before the copy keys go out, so that the change they cause is not missed. The
    // foreground window is noted now because slots 2 and 3 later bring an editor to the front.
    ClipNote1.Active = true;
    targetWindow_ = platform_.Windows().GetForegroundWindow();
    SendCopyKeys(platform_.Keyboard());
    platform_.Loop().SetTimer(window_, kDisarmTimer, kDisarmAfter);
  });
}

bool TForm1::PressSlot(int slot) {
  // Slots run from 1 to 4. For slot 0 the cast yields the largest size_t, so at() throws
  // std::out_of_range instead of reading before the array.
  const std::uint16_t id = hotKeyIds_.at(static_cast<std::size_t>(slot - 1));
  if (id == 0) return false;
  HKManHotKeyPressed(0, id);
  return true;
}

void TForm1::Disarm() {
  platform_.Loop().KillTimer(window_, kDisarmTimer);
  if (!ClipNote1.Active) return;
  ClipNote1.Active = false;
  view_.ShowStatus(u"Nothing was copied within 5 seconds: the hotkey did nothing.");
}

void TForm1::ClipNote1ClipboardChange(TClipNote& /*sender*/) {
  platform_.Loop().KillTimer(window_, kDisarmTimer);
  Memo1.Clear();
  Guarded([this] {
    // A destructor does this so that the clear timer is armed on the early return and on an
    // exception too, in the latter case before Guarded shows the error.
    struct ArmOnExit {
      TForm1& form;
      ~ArmOnExit() { form.ArmClearTimer(); }
    } armOnExit{*this};

    // Index 2 is slot 3, which hands the clipboard to the editor untransformed.
    if (lastHotKeyId_ != hotKeyIds_[2]) {
      TransformClipboardText();
      // Off before PutMemoOnClipboard, so that the program's own write is not taken for newly
      // copied text and transformed again.
      ClipNote1.Active = false;
      // The envelope of an empty text: the clipboard held no text.
      if (Memo1.Text() == u"[v]") return;
      PutMemoOnClipboard();
    }
    // Slots 1 and 4 go back to the window the press came from; slots 2 and 3 open the editor.
    if (lastHotKeyId_ == hotKeyIds_[0] || lastHotKeyId_ == hotKeyIds_[3]) {
      platform_.Windows().SetForegroundWindow(targetWindow_);
    } else {
      StartEditorAndWait();
    }
    ClipNote1.Active = false;
    if (lastHotKeyId_ != hotKeyIds_[3]) SendPasteKeys(platform_.Keyboard());
  });
  // An error before the notifier went off leaves the press armed; it is dropped in time too.
  if (ClipNote1.Active) platform_.Loop().SetTimer(window_, kDisarmTimer, kDisarmAfter);
}

// The text itself decides the direction: one that begins with kEnvelopeMarker is decrypted,
// anything else encrypted. The marker is tested before the rich text format, so an envelope copied
// along with formatting is decrypted instead of being wrapped a second time.
void TForm1::TransformClipboardText() {
  SecretString key;
  key.value() = EightBitOf(view_.KeyName());
  std::string result;
  if (EightBitOf(ClipAccess->ReadUnicodeText()).starts_with(kEnvelopeMarker)) {
    result = DecryptFromEnvelope(EightBitOf(ClipAccess->ReadUnicodeText()), key.value());
  } else if (ClipAccess->HasClipboardFormat(RtfFormat)) {
    result = EncryptToEnvelope(ClipAccess->ReadRichText(), key.value(), view_.LineValue());
  } else {
    result = EncryptToEnvelope(EightBitOf(ClipAccess->ReadUnicodeText()), key.value(),
                               view_.LineValue());
  }
  Memo1.SetText(TextOf(result), platform_.LegacyCodePage());
}

void TForm1::PutMemoOnClipboard() {
  Memo1.SelectAll();
  // The last selected character is left out, so a selection of 1 ends up empty and the clipboard
  // keeps its content.
  Memo1.SetSelectionLength(Memo1.SelectionLength() - 1);
  // A rich-text edit copies nothing when nothing is selected.
  if (Memo1.SelectionLength() == 0) return;
  // Copied before the access period begins. That period lasts to the end of the method, so both
  // formats and the secret mark fall within it.
  const RichEditClip copy = Memo1.CopySelection();
  TClipboard::AccessPeriod access(*ClipAccess);
  ClipAccess->PutFormatHandle(kFormatUnicodeText, Utf16TextBlock(copy.text));
  ClipAccess->PutFormatHandle(RtfFormat, EightBitTextBlock(copy.rtf));
  platform_.Clipboard().MarkContentSecret();
}

void TForm1::StartEditorAndWait() {
  // Made before the program starts, so the watch exists before the editor can open a window.
  EditorWindowWatch watch(platform_.Windows());
  const StartResult started =
      platform_.Processes().StartProgramOrDocument(Utf16ToUtf8(view_.EditName()));
  if (!started.Succeeded()) return;
  // The upper limit is the larger of kEditorWindowWait and the delay: a delay of 500 gives 10000,
  // 15000 gives 15000, and a negative one counts as 0 and gives 10000.
  const WindowHandle editor =
      watch.Wait(platform_.Loop(), started.process, delay_,
                 std::max<std::uint32_t>(kEditorWindowWait, std::max(delay_, 0)));
  if (editor != kNoWindow) platform_.Windows().SetForegroundWindow(editor);
}

void TForm1::ArmClearTimer() {
  if (!view_.DelClip() || timer1Running_) return;
  // An interval the timer cannot take clears at once, or as late as it can.
  const std::int64_t interval =
      std::clamp<std::int64_t>(std::int64_t{delay_} + kClearAfterDelay, 1, INT32_MAX);
  // The default delay gives 500 + 1500 = 2000. The sum is made in 64 bits, so a delay near
  // INT32_MAX is cut down by the clamp instead of overflowing; -5000 gives -3500 and becomes 1.
  platform_.Loop().SetTimer(window_, kTimer1, static_cast<std::uint32_t>(interval));
  timer1Running_ = true;
}

void TForm1::Timer1Timer() {
  platform_.Loop().KillTimer(window_, kTimer1);
  timer1Running_ = false;
  // The slot tested is that of the latest press. Slot 4's result is never pasted by the program,
  // so it stays on the clipboard. ClipAccess is null once FormClose has run.
  if (lastHotKeyId_ != hotKeyIds_[3] && ClipAccess) ClipAccess->ClearClipboard();
}

std::filesystem::path TForm1::ClipFilePath() const {
  return PathFromUtf8(Utf16ToUtf8(Unquoted(view_.ClipFileName())));
}

void TForm1::Button1Click() {
  Guarded([this] {
    const std::filesystem::path path = ClipFilePath();
    // Without text on the clipboard nothing is written, so an existing file is not touched.
    if (path.empty() || !ClipAccess->HasClipboardFormat(kFormatText)) return;
    ClipAccess->SaveClipboardFile(path);
  });
}

void TForm1::Button2Click() {
  const std::filesystem::path path = ClipFilePath();
  if (path.empty()) return;
  try {
    ClipAccess->LoadClipboardFile(path);
  } catch (const std::exception& error) {
    // No box, but the user learns why nothing changed.
    view_.ShowStatus(u"The clipboard is unchanged: " + Utf8ToUtf16(error.what()));
  }
}

void TForm1::Button3Click() {
  Guarded([this] { ClipAccess->ClearClipboard(); });
}

}  // namespace textmantle
