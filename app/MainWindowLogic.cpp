#include "app/MainWindowLogic.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "app/EditorWindow.h"
#include "app/FileNameText.h"
#include "app/IniFile.h"
#include "app/Keystrokes.h"
#include "app/MainWindowLayout.h"
#include "crypto/Envelope.h"
#include "crypto/EnvelopeMessages.h"
#include "crypto/SecureWipe.h"
#include "platform/ClipboardBlocks.h"
#include "text/EightBitText.h"
#include "text/EnclosingQuotes.h"
#include "text/HtmlPlainText.h"
#include "text/LineBreaks.h"
#include "text/PathText.h"
#include "text/PlainTextCheck.h"
#include "text/Utf.h"

namespace textmantle {
namespace {

constexpr std::string_view kSection = "Mantle";
constexpr std::uintptr_t kClearTimer = 1;
constexpr std::uintptr_t kDisarmTimer = 2;
// Fires once the window is on the screen: what the start has to say comes after it, and after
// the status that the program shows as it shows the window.
constexpr std::uintptr_t kStartNoticesTimer = 3;
constexpr std::int32_t kDefaultDelay = 500;
constexpr std::int32_t kClearAfterDelay = 1500;
// How often the editor's focus is looked at while a clear waits for it.
constexpr std::uint32_t kFocusLookInterval = 100;
constexpr int kDefaultMaxTextMB = ClipboardAccess::kDefaultReadLimitMB;
constexpr std::string_view kReplacementCharacterUtf8 = "\xEF\xBF\xBD";
constexpr char16_t kNotAssigned[] = u" couldn't be assigned to a hotkey.";
// How much of a damaged setting a warning shows.
constexpr std::size_t kShownSettingLength = 40;

// A copy of nothing but U+FFFD is no text an application copied: what an application hands
// over when its own copy has just gone (LibreOffice with GTK 3 after a Ctrl+C).
bool IsOnlyReplacementCharacters(std::string_view text) {
  if (text.empty()) return false;
  while (text.starts_with(kReplacementCharacterUtf8)) text.remove_prefix(3);
  return text.empty();
}

std::string SettingsKeyOf(Slot slot) {
  return "HKey" + std::to_string(SlotNumber(slot));
}

}  // namespace

MainWindowLogic::MainWindowLogic(Platform& platform, HotKeyModule& hotKeyText, MainWindowView& view,
                                 ProgramFiles paths)
    : platform_(platform),
      hotKeyText_(hotKeyText),
      view_(view),
      paths_(std::move(paths)),
      window_(platform.Windows().CreateHiddenWindow(
          [this](WindowHandle window, const Message& message) {
            return WindowProcedure(window, message);
          })),
      hotKeys_(platform),
      clipboardWatch_(platform, window_) {
  hotKeys_.OnHotKeyPressed = [this](std::uint32_t /*value*/, std::uint16_t registration) {
    HotKeyPressed(registration);
  };
  clipboardWatch_.OnClipboardChange = [this](ClipboardWatch& /*watch*/) { ClipboardChanged(); };
  Initialize();
}

MainWindowLogic::~MainWindowLogic() {
  // Destroying the window takes the notifier out of the clipboard viewer chain.
  platform_.Windows().DestroyWindow(window_);
}

template <class Handler>
void MainWindowLogic::Guarded(Handler handler) {
  try {
    handler();
  } catch (const EClipboardOwnerSilent& error) {
    // No box: nothing is wrong with the program, and the user can simply try again.
    view_.ShowStatus(Utf8ToUtf16(error.what()));
  } catch (const EClipboardDataTooLarge&) {
    ShowTooLarge();
  } catch (const std::exception& error) {
    view_.ShowError(Utf8ToUtf16(error.what()));
  }
}

std::u16string MainWindowLogic::TextOf(std::string_view eightBit) {
  return FromEightBit(eightBit, platform_.LegacyCodePage());
}

std::string MainWindowLogic::EightBitOf(std::u16string_view text) {
  return ToEightBit(text, platform_.LegacyCodePage());
}

std::intptr_t MainWindowLogic::WindowProcedure(WindowHandle window, const Message& message) {
  if (message.id == MessageId::kTimer && message.wParam == kClearTimer) {
    Guarded([this] { ClearTimerFired(); });
    return 0;
  }
  if (message.id == MessageId::kTimer && message.wParam == kDisarmTimer) {
    Disarm();
    return 0;
  }
  if (message.id == MessageId::kTimer && message.wParam == kStartNoticesTimer) {
    platform_.Loop().KillTimer(window_, kStartNoticesTimer);
    // Moved out first: a box runs the event loop, and the timer may fire again meanwhile.
    const std::vector<std::u16string> warnings = std::move(startWarnings_);
    startWarnings_.clear();
    if (!startStatus_.empty()) view_.ShowStatus(std::exchange(startStatus_, {}));
    for (const std::u16string& warning : warnings) view_.ShowWarning(warning);
    return 0;
  }
  return platform_.Windows().DefWindowProc(window, message);
}

void MainWindowLogic::Initialize() {
  clipboard_ = std::make_unique<ProgramClipboard>(platform_, window_);
  std::error_code error;
  if (!std::filesystem::exists(paths_.settings, error)) {
    // A missing help document gives no message.
    platform_.Processes().StartProgramOrDocument(PathToUtf8(paths_.helpDocument));
  }
  LoadSettings();
}

void MainWindowLogic::Shown() {
  // The work area's size is used as coordinates, so the window keeps its distance from the
  // corner of a work area that starts at the screen's origin.
  const Rect workArea = platform_.Windows().WorkArea();
  view_.MoveWindow(workArea.Width() - (view_.WindowWidth() + 50),
                   workArea.Height() - (view_.WindowHeight() + 50));
  if (!startWarnings_.empty() || !startStatus_.empty()) {
    platform_.Loop().SetTimer(window_, kStartNoticesTimer, 0);
  }
}

void MainWindowLogic::Closing() {
  Guarded([this] {
    // A close while an action waits for the clipboard's owner: the action still returns into
    // the clipboard object, which then goes with the window.
    if (!clipboard_->InAccessPeriod()) clipboard_.reset();
    platform_.Loop().KillTimer(window_, kClearTimer);
    platform_.Loop().KillTimer(window_, kDisarmTimer);
    clearPending_ = false;
    SaveSettings();
  });
  hotKeys_.RemoveAllKeys();
}

void MainWindowLogic::LoadSettings() {
  settingsLeftAlone_ = false;
  std::optional<IniFile> file;
  try {
    file.emplace(paths_.settings);
  } catch (const EIniRead& error) {
    // Whatever is there is the user's: it is neither read nor replaced.
    settingsLeftAlone_ = true;
    startStatus_ = Utf8ToUtf16(error.what()) +
                   u": the default settings are used, and the file is left as it is.";
    file.emplace();
  }
  const IniFile& ini = *file;
  if (IniFile::IsReadOnly(paths_.settings)) {
    startStatus_ = u"The settings file is read-only: changes to the settings are not saved.";
  }
  // The code page of 8-bit texts comes first: the other settings are read in it.
  if (const int number = ini.ReadInteger(kSection, "CodePage", 0);
      number > 0 && CodePage::IsSupported(static_cast<unsigned>(number))) {
    platform_.SetLegacyCodePage(static_cast<unsigned>(number));
  }
  for (const Slot slot : kSlots) {
    const std::string text =
        ini.ReadString(kSection, SettingsKeyOf(slot), "CTRL+" + std::to_string(SlotNumber(slot)));
    view_.SetHotKey(slot, hotKeyText_.ParseHotKeyText(text, /*localized=*/true));
    const std::uint32_t combination = view_.HotKey(slot);
    std::uint16_t& registration = registrations_[SlotNumber(slot) - 1];
    // No hotkey is no registration; a value that names none is damaged, and is named as the
    // settings file has it.
    if (combination == 0) {
      registration = 0;
      if (!text.empty()) {
        startWarnings_.push_back(u"\"" + TextOf(text.substr(0, kShownSettingLength)) + u"\" (" +
                                 Utf8ToUtf16(SettingsKeyOf(slot)) + u" in the settings)" +
                                 kNotAssigned);
      }
      continue;
    }
    registration = hotKeys_.AddKey(combination);
    if (registration == 0) startWarnings_.push_back(HotKeyDisplayText(combination) + kNotAssigned);
  }
  view_.SetEditName(
      TextOf(ini.ReadString(kSection, "TextEditor", platform_.Processes().DefaultTextEditor())));
  view_.SetLineValue(
      std::clamp(ini.ReadInteger(kSection, "LineLength", 60), kMinLineLength, kMaxLineLength));
  delay_ = ini.ReadInteger(kSection, "Delay", kDefaultDelay);
  maxTextMB_ = std::max(1, ini.ReadInteger(kSection, "MaxTextMB", kDefaultMaxTextMB));
  // No other application's copy takes more memory than a text may.
  clipboard_->SetReadLimitMB(static_cast<std::uint32_t>(maxTextMB_));
  terminals_ = TerminalWindows();
  terminals_.Add(ini.ReadString(kSection, "Terminals", ""), ClipboardKeys::kControlShift);
  terminals_.Add(ini.ReadString(kSection, "SelectionTerminals", ""), ClipboardKeys::kNone);
  view_.SetClipFileName(TextOf(ini.ReadString(kSection, "FileName", "")));
  view_.SetProtectedEnvelope(ini.ReadInteger(kSection, "ProtectedEnvelope", 0) != 0);
}

void MainWindowLogic::SaveSettings() {
  if (settingsLeftAlone_) return;
  if (IniFile::IsReadOnly(paths_.settings)) {
    view_.ShowStatus(u"The settings file is read-only: the settings were not saved.");
    return;
  }
  // All keys go into the file in one write, so a failure leaves the old file whole.
  IniFile ini(paths_.settings);
  for (const Slot slot : kSlots) {
    ini.WriteString(kSection, SettingsKeyOf(slot),
                    hotKeyText_.HotKeyText(view_.HotKey(slot), true));
  }
  ini.WriteString(kSection, "TextEditor", EightBitOf(view_.EditName()));
  ini.WriteInteger(kSection, "LineLength", view_.LineValue());
  ini.WriteString(kSection, "FileName", EightBitOf(view_.ClipFileName()));
  ini.WriteInteger(kSection, "ProtectedEnvelope", view_.ProtectedEnvelope() ? 1 : 0);
  ini.Save();
}

void MainWindowLogic::HotKeyChanged(Slot slot) {
  Guarded([&] {
    const std::uint32_t value = view_.HotKey(slot);
    std::uint16_t& registration = registrations_[SlotNumber(slot) - 1];
    // A slot whose registration failed has no registration to replace; it takes the new one.
    registration =
        registration == 0 ? hotKeys_.AddKey(value) : hotKeys_.ReplaceKey(registration, value);
    if (registration == 0) WarnNotAssigned(value);
  });
}

void MainWindowLogic::WarnNotAssigned(std::uint32_t value) {
  view_.ShowWarning(HotKeyDisplayText(value) + kNotAssigned);
}

std::u16string MainWindowLogic::HotKeyDisplayText(std::uint32_t value) {
  return TextOf(hotKeyText_.HotKeyText(value, true));
}

void MainWindowLogic::HotKeyPressed(std::uint16_t registration) {
  Guarded([&] {
    // One press, one action: a second one would copy, start an editor and paste again, into
    // whatever the first action left in front.
    if (ActionRunning()) {
      view_.ShowStatus(u"Busy: the previous action has not finished.");
      return;
    }
    lastRegistration_ = registration;
    resultStays_ = false;
    targetWindow_ = platform_.Windows().GetForegroundWindow();
    const ClipboardKeys keys = KeysOfWindow(targetWindow_);
    if (keys == ClipboardKeys::kNone) {
      // Selecting has copied already, to the selection that the system keeps apart.
      const SecretU16String selected(platform_.Clipboard().ReadSelectedText().value_or(u""));
      if (selected.value().empty()) {
        view_.ShowStatus(u"Nothing is selected in the terminal: the hotkey did nothing.");
        return;
      }
      HandleCopiedText(selected.value());
      return;
    }
    clipboardWatch_.Active = true;
    SendCopyKeys(platform_.Keyboard(), keys == ClipboardKeys::kControlShift);
    platform_.Loop().SetTimer(window_, kDisarmTimer, kDisarmAfter);
  });
}

bool MainWindowLogic::PressSlot(Slot slot, PressEnded ended) {
  const std::uint16_t registration = Registration(slot);
  if (registration == 0) return false;
  if (ActionRunning()) {
    // The running press keeps its caller; this one is refused at once.
    HotKeyPressed(registration);
    if (ended) ended(false);
    return true;
  }
  pressEnded_ = std::move(ended);
  HotKeyPressed(registration);
  // A press that neither armed the watch nor handled a copy has ended already.
  if (!ActionRunning()) EndPress(false);
  return true;
}

void MainWindowLogic::EndPress(bool acted) {
  if (const PressEnded ended = std::exchange(pressEnded_, {}); ended) ended(acted);
}

ClipboardKeys MainWindowLogic::KeysOfWindow(WindowHandle window) {
  return terminals_.KeysOf(platform_.Windows().WindowClassName(window));
}

void MainWindowLogic::Disarm() {
  platform_.Loop().KillTimer(window_, kDisarmTimer);
  if (!clipboardWatch_.Active) return;
  clipboardWatch_.Active = false;
  view_.ShowStatus(u"Nothing was copied within 5 seconds: the hotkey did nothing.");
  EndPress(false);
}

void MainWindowLogic::ClipboardChanged() {
  // An application that owns the clipboard already gives it up before it puts its next copy
  // there (GTK on Wayland, LibreOffice on X11), and the clear of an earlier action may come
  // first: an emptied clipboard is not the copy.
  if (platform_.Clipboard().IsKnownEmpty()) return;
  platform_.Loop().KillTimer(window_, kDisarmTimer);
  HandleCopiedText(std::nullopt);
  // An error before the notifier went off leaves the press armed; it is dropped in time too.
  if (clipboardWatch_.Active) platform_.Loop().SetTimer(window_, kDisarmTimer, kDisarmAfter);
}

void MainWindowLogic::HandleCopiedText(std::optional<std::u16string_view> selected) {
  result_.Clear();
  resultHtml_.reset();
  handling_ = true;
  pasteEditor_ = kNoWindow;
  bool acted = false;
  Guarded([&] {
    struct EndOfHandling {
      MainWindowLogic& logic;
      ~EndOfHandling() {
        logic.handling_ = false;
        logic.ArmClearTimer();
      }
    } endOfHandling{*this};

    if (!LastPressWas(Slot::CopyIntoEditor)) {
      const bool transformed = TransformCopiedText(selected);
      clipboardWatch_.Active = false;
      if (!transformed) return;
      if (result_.TextIs(u"")) {
        view_.ShowStatus(u"The envelope holds no text: nothing was done.");
        return;
      }
      PutResultOnClipboard();
    } else if (selected) {
      PutPlainTextOnClipboard(*selected);
    }
    // A change during the editor's wait is no copy of this press.
    clipboardWatch_.Active = false;
    if (LastPressWas(Slot::InPlace) || LastPressWas(Slot::ClipboardOnly)) {
      platform_.Windows().SetForegroundWindow(targetWindow_);
    } else if (!StartEditorAndWait()) {
      // A paste now would reach the window the text came from: plaintext into a mail draft.
      view_.ShowStatus(u"The editor '" + view_.EditName() +
                       u"' could not be started; the result is on the clipboard.");
      return;
    }
    acted = true;
    if (LastPressWas(Slot::ClipboardOnly)) return;
    PasteIntoForegroundWindow();
    if (LastPressWas(Slot::IntoEditor) || LastPressWas(Slot::CopyIntoEditor)) {
      // Whether the paste landed cannot be known; the window that got it can be watched.
      pasteEditor_ = platform_.Windows().GetForegroundWindow();
      editorFocusSince_ = platform_.Loop().GetTickCount();
    }
  });
  // The result is on the clipboard: a large one is not held twice until the next action.
  result_.Clear();
  resultHtml_.reset();
  EndPress(acted);
}

void MainWindowLogic::PasteIntoForegroundWindow() {
  // The keys go to whatever window is in front; a terminal may take other keys, or none.
  const ClipboardKeys keys = KeysOfWindow(platform_.Windows().GetForegroundWindow());
  if (keys == ClipboardKeys::kNone) {
    resultStays_ = true;
    view_.ShowStatus(u"The terminal has no paste key: the result is on the clipboard.");
    return;
  }
  SendPasteKeys(platform_.Keyboard(), keys == ClipboardKeys::kControlShift);
}

bool MainWindowLogic::TransformCopiedText(std::optional<std::u16string_view> selected) {
  SecretU16String typed;
  view_.KeyName(typed);
  // The texts of an action may be large and plaintext: each is held once, as it is needed,
  // and wiped when it goes.
  SecretString result;
  // What an opened protected envelope held.
  SealedType opened = SealedType::kText;
  try {
    // One period and one read of each format: the copied content cannot change in between.
    ClipboardAccess::AccessPeriod access(*clipboard_);
    // Rich text is sealed as its source: RTF where the copy has it, else HTML, which only the
    // protected envelope holds.
    std::optional<SealedType> richText;
    {
      const SecretString text(selected ? EightBitOf(*selected) : clipboard_->ReadEightBitText());
      if (IsOnlyReplacementCharacters(text.value())) {
        view_.ShowStatus(u"The copied text is only \uFFFD, not a text that was copied: nothing "
                         u"was done.");
        return false;
      }
      // Only a UTF-8 form can hold it: no legacy code page has the character.
      if (text.value().find(kReplacementCharacterUtf8) != std::string::npos) {
        view_.ShowStatus(
            u"The copied text contains \uFFFD, the mark of bytes that were not valid "
            u"UTF-8.");
      }
      if (!WithinTextLimit(text.value().size())) return false;
      if (IsProtectedEnvelope(text.value())) {
        if (!OpenProtected(text.value(), typed.value(), result, opened)) return false;
      } else if (text.value().starts_with(kEnvelopeMarker)) {
        if (!Decrypt(text.value(), typed.value(), result)) return false;
      } else if (!selected && clipboard_->HasClipboardFormat(clipboard_->RichTextFormatId())) {
        richText = SealedType::kRtf;
      } else if (!selected && view_.ProtectedEnvelope() && clipboard_->HasHtml()) {
        richText = SealedType::kHtml;
      } else if (!Encrypt(text.value(), SealedType::kText, typed.value(), result)) {
        return false;
      }
    }
    if (richText) {
      const SecretString source(*richText == SealedType::kRtf ? clipboard_->ReadRichText()
                                                              : clipboard_->ReadHtml());
      if (!WithinTextLimit(source.value().size())) return false;
      if (!Encrypt(source.value(), *richText, typed.value(), result)) return false;
    }
  } catch (const EClipboardOwnerSilent&) {
    // The copy has come, only its owner does not hand it over: the press is spent.
    clipboardWatch_.Active = false;
    throw;
  } catch (const EClipboardDataTooLarge&) {
    // Its owner stopped in the middle: as a copy that is too large to take.
    ShowTooLarge();
    return false;
  }
  if (opened == SealedType::kHtml) {
    // Rich editors take the HTML, plain ones its text.
    const SecretString text(PlainTextOfHtml(result.value()));
    result_.SetEightBitText(text.value(), platform_.LegacyCodePage());
    resultHtml_.emplace().value().swap(result.value());
    return true;
  }
  result_.SetEightBitText(result.value(), platform_.LegacyCodePage());
  return true;
}

bool MainWindowLogic::Encrypt(std::string_view source, SealedType type, std::u16string_view typed,
                              SecretString& result) {
  if (source.empty()) {
    ShowStatus("The copy held no text: the hotkey did nothing.");
    return false;
  }
  if (typed.empty()) {
    // An envelope anyone could open would look protected all the same.
    ShowStatus(kNoKeyMessage);
    return false;
  }
  if (!view_.ProtectedEnvelope()) {
    const SecretString key(EightBitOf(typed));
    result.value() = EncryptToEnvelope(source, key.value(), view_.LineValue());
    return true;
  }
  if (!ProtectedEnvelopeAvailable()) {
    ShowStatus(kProtectedUnavailableMessage);
    return false;
  }
  // Sealed exactly: the text as UTF-8 with CR LF line breaks, rich text as its source.
  const SecretString key(Utf16ToUtf8(typed));
  if (type == SealedType::kRtf) {
    result.value() =
        SealToProtectedEnvelope(type, source, key.value(), view_.LineValue(), protectedKeys_);
    return true;
  }
  SecretU16String text(TextOf(source));
  const SecretString utf8(Utf16ToUtf8(text.value()));
  const SecretString content(WithLineBreaks(utf8.value(), "\r\n"));
  result.value() = SealToProtectedEnvelope(type, content.value(), key.value(), view_.LineValue(),
                                           protectedKeys_);
  return true;
}

bool MainWindowLogic::Decrypt(std::string_view envelope, std::u16string_view typed,
                              SecretString& result) {
  if (!EnvelopeIsComplete(envelope)) {
    ShowStatus(kIncompleteEnvelopeMessage);
    return false;
  }
  const SecretString key(EightBitOf(typed));
  result.value() = DecryptFromEnvelope(envelope, key.value());
  // Nothing in the envelope tells a wrong key: bytes that are plainly not text do.
  if (!LooksLikeText(result.value(), platform_.LegacyCodePage())) {
    ShowStatus(kNotTextMessage);
    return false;
  }
  return true;
}

bool MainWindowLogic::OpenProtected(std::string_view envelope, std::u16string_view typed,
                                    SecretString& result, SealedType& type) {
  const SecretString key(Utf16ToUtf8(typed));
  switch (OpenProtectedEnvelope(envelope, key.value(), protectedKeys_, type, result.value())) {
    case ProtectedOpening::kOpened:
      break;
    case ProtectedOpening::kRefused:
      ShowStatus(kRefusedEnvelopeMessage);
      return false;
    case ProtectedOpening::kUnknownContent:
      ShowStatus(kUnknownContentMessage);
      return false;
    case ProtectedOpening::kUnavailable:
      ShowStatus(kProtectedUnavailableMessage);
      return false;
  }
  // UTF-8 is the 8-bit form of a text that is valid UTF-8; RTF and HTML are their source.
  if (type == SealedType::kText && !IsValidUtf8(result.value())) {
    ShowStatus(kNotTextMessage);
    return false;
  }
  return true;
}

void MainWindowLogic::ShowStatus(std::string_view ascii) {
  view_.ShowStatus(Utf8ToUtf16(ascii));
}

bool MainWindowLogic::WithinTextLimit(std::size_t bytes) {
  if (bytes <= static_cast<std::uint64_t>(maxTextMB_) << 20) return true;
  ShowTooLarge();
  return false;
}

void MainWindowLogic::ShowTooLarge() {
  view_.ShowStatus(u"The copied text is larger than " + Utf8ToUtf16(std::to_string(maxTextMB_)) +
                   u" MB (MaxTextMB in the settings): nothing was done.");
}

void MainWindowLogic::PutResultOnClipboard() {
  result_.SelectAll();
  result_.SetSelectionLength(result_.SelectionLength() - 1);
  // A rich-text edit copies nothing when nothing is selected.
  if (result_.SelectionLength() == 0) return;
  RichEditClip copy = result_.CopySelection();
  // From here on the result is held once, in the clipboard's blocks.
  result_.Clear();
  ClipboardAccess::AccessPeriod access(*clipboard_);
  clipboard_->PutFormatHandle(kFormatUnicodeText, std::move(copy.textBlock));
  if (copy.rtf) {
    const SecretString source(std::move(*copy.rtf));
    clipboard_->PutFormatHandle(clipboard_->RichTextFormatId(), EightBitTextBlock(source.value()));
  }
  if (resultHtml_) {
    clipboard_->PutHtml(resultHtml_->value());
    resultHtml_.reset();
  }
  platform_.Clipboard().MarkContentSecret();
}

void MainWindowLogic::PutPlainTextOnClipboard(std::u16string_view text) {
  ClipboardAccess::AccessPeriod access(*clipboard_);
  clipboard_->PutFormatHandle(kFormatUnicodeText, Utf16TextBlock(text));
}

bool MainWindowLogic::StartEditorAndWait() {
  const std::string editor = Utf16ToUtf8(view_.EditName());
  EditorWindowWatch watch(platform_.Windows(), editor);
  const StartResult started = platform_.Processes().StartProgramOrDocument(editor);
  if (!started.Succeeded()) return false;
  const WindowHandle window =
      watch.Wait(platform_.Loop(), platform_.Processes(), started.process, delay_,
                 std::max<std::uint32_t>(kEditorWindowWait, std::max(delay_, 0)));
  if (window != kNoWindow) platform_.Windows().SetForegroundWindow(window);
  return true;
}

void MainWindowLogic::ArmClearTimer() {
  if (!view_.DelClip()) return;
  // A clear that is overdue and waits only for an editor's focus would empty the clipboard
  // under this action's paste: this action starts a countdown of its own.
  if (!clearPending_ || ClearTimeLeft() == 0) {
    // An interval the timer cannot take clears at once, or as late as it can.
    clearInterval_ = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(std::int64_t{delay_} + kClearAfterDelay, 1, INT32_MAX));
    clearArmedAt_ = platform_.Loop().GetTickCount();
    clearPending_ = true;
  }
  ScheduleClearCheck();
}

std::uint32_t MainWindowLogic::ClearTimeLeft() {
  const std::uint32_t elapsed = platform_.Loop().GetTickCount() - clearArmedAt_;
  return elapsed < clearInterval_ ? clearInterval_ - elapsed : 0;
}

void MainWindowLogic::ScheduleClearCheck() {
  std::uint32_t next = ClearTimeLeft();
  if (pasteEditor_ != kNoWindow) next = std::min(next, kFocusLookInterval);
  platform_.Loop().SetTimer(window_, kClearTimer, std::max<std::uint32_t>(next, 1));
}

bool MainWindowLogic::EditorKeptFocus() {
  if (pasteEditor_ == kNoWindow) return true;
  // A closed editor keeps no paste to come back to.
  if (!platform_.Windows().IsWindow(pasteEditor_)) return true;
  const std::uint32_t now = platform_.Loop().GetTickCount();
  if (platform_.Windows().GetForegroundWindow() != pasteEditor_) {
    editorFocusSince_.reset();
    return false;
  }
  if (!editorFocusSince_) editorFocusSince_ = now;
  return now - *editorFocusSince_ >= static_cast<std::uint32_t>(std::max(delay_, 0));
}

void MainWindowLogic::ClearTimerFired() {
  platform_.Loop().KillTimer(window_, kClearTimer);
  const bool editorKeptFocus = EditorKeptFocus();
  if (ClearTimeLeft() > 0 || !editorKeptFocus) {
    ScheduleClearCheck();
    return;
  }
  clearPending_ = false;
  pasteEditor_ = kNoWindow;
  if (!LastPressWas(Slot::ClipboardOnly) && !resultStays_ && clipboard_) {
    clipboard_->ClearClipboard();
  }
}

std::filesystem::path MainWindowLogic::ClipFilePath() const {
  return PathFromUtf8(
      Utf16ToUtf8(WithoutEnclosingQuotes(std::u16string_view(view_.ClipFileName()))));
}

void MainWindowLogic::SaveClicked() {
  Guarded([this] {
    const std::filesystem::path path = ClipFilePath();
    if (path.empty()) return;
    if (!clipboard_->HasClipboardFormat(kFormatText)) {
      view_.ShowStatus(u"Nothing was saved: the clipboard holds no text.");
      return;
    }
    try {
      clipboard_->SaveClipboardFile(path);
    } catch (const ENothingToSave& error) {
      view_.ShowStatus(Utf8ToUtf16(error.what()));
    }
  });
}

void MainWindowLogic::LoadClicked() {
  const std::filesystem::path path = ClipFilePath();
  if (path.empty()) return;
  try {
    clipboard_->LoadClipboardFile(path);
  } catch (const std::exception& error) {
    // No box, but the user learns why nothing changed.
    view_.ShowStatus(u"The clipboard is unchanged: " + Utf8ToUtf16(error.what()));
  }
}

void MainWindowLogic::ClearClicked() {
  Guarded([this] { clipboard_->ClearClipboard(); });
}

}  // namespace textmantle
