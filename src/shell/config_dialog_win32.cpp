// The configuration dialog: a modeless dialog of the program's own class
// CONFIG, whose window procedure dispatches to the handlers below. Font,
// colour and file choices change the records at once; OK takes the numeric
// fields and writes the settings file. Its 詳細… button opens the modal
// DETAILS dialog of the options for a tsume fan, whose OK changes only
// settings.options: the CONFIG dialog's OK writes them with the rest.
#include "shell/config_dialog_win32.h"

#include <cderr.h>
#include <commctrl.h>
#include <commdlg.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "display/gdi_canvas_win32.h"
#include "display/layout.h"
#include "records/collection_reader.h"
#include "records/record_readers.h"
#include "records/ykz_writer.h"
#include "settings/config_choices.h"
#include "settings/settings.h"
#include "shell/chosen_files.h"
#include "shell/platform_services.h"
#include "text/convert.h"
#include "text/cp932.h"
#include "text/cp932_string.h"
#include "text/encoding.h"
#include "text/files.h"
#include "text/text_file.h"

namespace yaxo {
namespace {

constexpr int IdOkButton = 1;
constexpr int IdCancelButton = 2;
constexpr int IdChooseFile = 3;
constexpr int IdAppendFile = 4;
constexpr int IdTitleFont = 5;
constexpr int IdPieceFont = 6;
constexpr int IdTextColour = 7;
constexpr int IdBackgroundColour = 8;
constexpr int IdDetails = 9;
constexpr int IdInversionEdit = 1003;
constexpr int IdInversionSpin = 1004;
constexpr int IdMoveEdit = 1005;
constexpr int IdMoveSpin = 1006;
constexpr int IdEscOnlyBox = 1007;

constexpr int InversionIntervalMax = 1000;

// The controls of DETAILS: the two pauses, each an edit with its up-down,
// and a check box for each flag.
constexpr int IdThinkEdit = 1101;
constexpr int IdThinkSpin = 1102;
constexpr int IdEndPauseEdit = 1103;
constexpr int IdEndPauseSpin = 1104;

struct PauseField {
  int edit;
  int spin;
  std::int32_t FanOptions::*seconds;
};
constexpr PauseField PauseFields[] = {
    {IdThinkEdit, IdThinkSpin, &FanOptions::thinkSeconds},
    {IdEndPauseEdit, IdEndPauseSpin, &FanOptions::endPauseSeconds},
};

// The check boxes 1111 to 1119, in the template's order.
struct FlagBox {
  int id;
  bool FanOptions::*flag;
};
constexpr FlagBox FlagBoxes[] = {
    {1111, &FanOptions::resume},        {1112, &FanOptions::shuffle},       {1113, &FanOptions::caption},
    {1114, &FanOptions::lengthInTitle}, {1115, &FanOptions::author},        {1116, &FanOptions::markLastMove},
    {1117, &FanOptions::coordinates},   {1118, &FanOptions::noAlternation}, {1119, &FanOptions::fitScreen},
};

// A held arrow steps by a second, then by five, then by half a minute, so
// that ten minutes are reached in a few seconds.
constexpr UDACCEL PauseAcceleration[] = {{0, 1}, {2, 5}, {4, 30}};

// State of the one dialog of the run.
HWND configDialog = nullptr;  // while it exists, for the message loop
HWND moveSpin = nullptr;      // up-down 1006, to recognise its notifications
int openChooser = 0;          // command of the open chooser, read by the hooks
COLORREF textCustomColours[16] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                  0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
COLORREF backgroundCustomColours[16] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                        0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};

void CopyText(char* dest, std::size_t capacity, const char* source) { std::snprintf(dest, capacity, "%s", source); }

void SetControlNumber(HWND dialog, int id, const char* format, long long value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  SetDlgItemTextA(dialog, id, text);
}

void InitialiseControls(HWND dialog) {
  moveSpin = GetDlgItem(dialog, IdMoveSpin);
  SetControlNumber(dialog, IdMoveEdit, "%lld", settings.moveInterval);
  SendDlgItemMessageA(dialog, IdInversionSpin, UDM_SETRANGE, 0, MAKELPARAM(InversionIntervalMax, 0));
  SetControlNumber(dialog, IdInversionEdit, "%lld",
                   settings.inversionInterval == InversionNever ? 0 : settings.inversionInterval);
  if (settings.escOnly) CheckDlgButton(dialog, IdEscOnlyBox, BST_CHECKED);
}

void SetCaption(HWND window, const char* cp932Caption) { SetWindowTextW(window, text::Cp932ToWide(cp932Caption).c_str()); }

const char* ChooserCaption(int command) {
  switch (command) {
    case IdTitleFont:
      return CP932("ﾀｲﾄﾙﾌｫﾝﾄの指定");
    case IdPieceFont:
      return CP932("駒ﾌｫﾝﾄの指定");
    case IdTextColour:
      return CP932("文字の色彩の指定");
    case IdBackgroundColour:
      return CP932("背景の色彩の指定");
  }
  return nullptr;
}

// The colour and font choosers share this hook: it only names the chooser.
UINT_PTR CALLBACK ChooserHook(HWND chooser, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return 0;
  if (const char* caption = ChooserCaption(openChooser)) SetCaption(chooser, caption);
  return 1;
}

LOGFONTA AnsiLogFont(const LogicalFont& font) {
  LOGFONTA ansi{};
  CopyFontFields(font, ansi);
  std::memcpy(ansi.lfFaceName, font.lfFaceName, sizeof ansi.lfFaceName);
  ansi.lfFaceName[LF_FACESIZE - 1] = '\0';
  return ansi;
}

// The two sample squares, normal and inverted colours, each drawn as one
// opaque full-width character.
void DrawSamplePair(Canvas& canvas, int normalX, int invertedX, int y, const char* text) {
  canvas.SetTextColours(colourScheme.text, colourScheme.textBackground, true);
  canvas.DrawText(normalX, y, text, static_cast<int>(std::strlen(text)));
  canvas.SetTextColours(colourScheme.text ^ 0xFFFFFF, colourScheme.textBackground ^ 0xFFFFFF, true);
  canvas.DrawText(invertedX, y, text, static_cast<int>(std::strlen(text)));
}

// The canvas creates each font and deletes the one it replaces.
void PaintColourSample(HDC dc) {
  HGDIOBJ previousFont = GetCurrentObject(dc, OBJ_FONT);
  {
    GdiCanvas canvas(dc);
    canvas.SelectFont(BuildLogicalFont(canvas, CP932("ＭＳ 明朝"), 300, 0, 0));
    DrawSamplePair(canvas, 41, 114, 122, CP932("　"));
    canvas.SelectFont(BuildLogicalFont(canvas, CP932("ＭＳ ゴシック"), 240, 0, 1));
    DrawSamplePair(canvas, 45, 118, 126, CP932("角"));

    LogicalFont nameFont{};
    nameFont.lfHeight = -36;
    nameFont.lfWeight = 500;
    nameFont.lfItalic = 1;
    CopyText(nameFont.lfFaceName, sizeof nameFont.lfFaceName, "Times New Roman");
    canvas.SelectFont(nameFont);
    canvas.SetTextColours(GetSysColor(COLOR_WINDOWTEXT), 0, false);
    canvas.DrawText(386, 14, "yaxo", 4);
  }
  SelectObject(dc, previousFont);
}

void OnPaint(HWND dialog) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(dialog, &paint);
  PaintColourSample(dc);
  EndPaint(dialog, &paint);
}

void OnMoveSpin(HWND dialog, const NMUPDOWN& change) {
  if (change.iDelta == 0) return;
  settings.moveInterval = SteppedMoveInterval(settings.moveInterval, change.iDelta);
  SetControlNumber(dialog, IdMoveEdit, "%lld", settings.moveInterval);
}

bool OnNotify(HWND dialog, const NMHDR& header) {
  if (header.hwndFrom != moveSpin || header.code != UDN_DELTAPOS) return false;
  OnMoveSpin(dialog, reinterpret_cast<const NMUPDOWN&>(header));
  return true;
}

void ShowFileMessage(const char* format, const char* path, unsigned flags = MB_OK) {
  char message[400];
  std::snprintf(message, sizeof message, format, path);
  ShowMessageBox(message, flags);
}

void TakeMoveInterval(HWND dialog) {
  char text[257] = "";
  GetDlgItemTextA(dialog, IdMoveEdit, text, sizeof text);
  settings.moveInterval = MoveIntervalFromText(text);
  SetControlNumber(dialog, IdMoveEdit, "%lld", settings.moveInterval);
}

void TakeInversionInterval(HWND dialog) {
  char text[257] = "";
  GetDlgItemTextA(dialog, IdInversionEdit, text, sizeof text);
  settings.inversionInterval = InversionIntervalFromText(text);
}

// The settings are saved or the user is told, and the dialog then stays
// open: a path that would read back cut is refused, and a failed write
// names the file.
void OnOk(HWND dialog) {
  TakeMoveInterval(dialog);
  TakeInversionInterval(dialog);
  if (!ProblemFileLineFits(settings.problemFile)) {
    char message[400];
    std::snprintf(message, sizeof message,
                  CP932("棋譜ファイル名 %s が長すぎて初期値ファイルに保存できません (%u ﾊﾞｲﾄまで)"),
                  settings.problemFile, static_cast<unsigned>(ProblemFilePathMax));
    ShowMessageBox(message, MessageIconWarning);
    return;
  }
  if (!WriteSettings(IsDlgButtonChecked(dialog, IdEscOnlyBox) == BST_CHECKED)) {
    ShowFileMessage(CP932("初期値ファイル %s を保存できません"), settings.settingsFile, MessageIconWarning);
    return;
  }
  DestroyWindow(dialog);
}

void OnChooseColour(HWND dialog, int command) {
  openChooser = command;
  const bool text = command == IdTextColour;
  CHOOSECOLORA chooser{};
  chooser.lStructSize = sizeof chooser;
  chooser.hwndOwner = dialog;
  chooser.rgbResult = text ? colourScheme.text : colourScheme.fill;
  chooser.lpCustColors = text ? textCustomColours : backgroundCustomColours;
  chooser.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK | CC_ANYCOLOR;
  chooser.lpfnHook = ChooserHook;
  if (ChooseColorA(&chooser)) {
    if (text)
      colourScheme.line = colourScheme.text = chooser.rgbResult;
    else
      colourScheme.fill = colourScheme.textBackground = chooser.rgbResult;
  }
  InvalidateRect(dialog, nullptr, TRUE);
}

void OnChooseFont(HWND dialog, int command) {
  openChooser = command;
  const bool title = command == IdTitleFont;
  LOGFONTA font = AnsiLogFont(title ? layout.titleFontUpright : layout.pieceFontUpright);
  CHOOSEFONTA chooser{};
  chooser.lStructSize = sizeof chooser;
  chooser.hwndOwner = dialog;
  chooser.lpLogFont = &font;
  chooser.Flags = CF_SCREENFONTS | CF_ENABLEHOOK | CF_INITTOLOGFONTSTRUCT;
  chooser.lpfnHook = ChooserHook;
  if (!ChooseFontA(&chooser)) return;

  SetLayoutFont(TakeChosenFont(title ? FontKind::Title : FontKind::Piece,
                               {font.lfHeight, font.lfWidth, font.lfWeight, font.lfFaceName, chooser.iPointSize}));
}

// The directory part of a CP932 path: up to its last backslash, stepping over
// double-byte characters, whose trail byte may be 0x5C. A drive's root keeps
// its backslash: "C:" alone would be the drive's current directory.
// The collection files of every format, for the chooser's filter.
constexpr char CollectionPatterns[] = "*.ykz;*.kif;*.kifu;*.ki2;*.ki2u;*.csa;*.sfen;*.usi";
// The filter (from 1) on which 指定 takes the chosen file's folder.
constexpr DWORD FolderFilter = 2;

bool PathDirectory(const char* path, char* out, std::size_t capacity) {
  const char* lastBackslash = text::FindLastChar(path, '\\');
  if (!lastBackslash) return false;
  std::size_t length = static_cast<std::size_t>(lastBackslash - path);
  if (length == 2 && path[1] == ':') ++length;
  if (length >= capacity) return false;
  std::memcpy(out, path, length);
  out[length] = '\0';
  return true;
}

// A file of a format that other shogi programs write is converted record by
// record; a .ykz file, or one of no known extension, is copied as it is.
bool IsRecordFileName(const char* path) {
  RecordFormat format;
  return FormatOfName(path, format) && format != RecordFormat::Ykz;
}

// The encoding of a .ykz file as its reader takes it; false when a read error
// keeps the file from telling.
bool EncodingOf(const char* path, text::TextEncoding& encoding) {
  bool utf8 = false;
  if (!ReadsAsUtf8(path, utf8)) return false;
  encoding = utf8 ? text::TextEncoding::Utf8 : text::TextEncoding::Cp932;
  return true;
}

// What is appended to the problem file of size bytes is written in the
// file's own encoding, so that its records go on loading; an empty file
// takes the appended text in the encoding it comes in (nullopt). False when
// the problem file cannot be read to tell.
bool TargetEncoding(long long size, std::optional<text::TextEncoding>& encoding) {
  if (size <= 0) return true;
  text::TextEncoding own;
  if (!EncodingOf(settings.problemFile, own)) return false;
  encoding = own;
  return true;
}

// Copies the lines of chosenPath, in encoding unless that is nullopt; false
// when a write failed.
bool CopyCollection(std::FILE* target, const char* chosenPath, std::optional<text::TextEncoding> encoding) {
  text::TextEncoding own = text::TextEncoding::Cp932;
  std::FILE* source = EncodingOf(chosenPath, own) ? text::OpenTextFile(chosenPath, "r") : nullptr;
  const bool convert = encoding && *encoding != own;
  bool written = true;
  if (source) {
    // Only what the file holds now: when it is the problem file itself, the
    // lines written here must not be read back, or the copy never ends. The
    // file is in binary mode, so positions are byte counts.
    _fseeki64(source, 0, SEEK_END);
    const long long size = _ftelli64(source);
    std::rewind(source);
    char piece[256];
    // Written once the file is read whole: a read error half way appends nothing.
    std::string copied;
    // A converted line is taken whole: a piece may end inside a character.
    std::string line;
    bool readWhole = true;
    for (long long left = size; left > 0; left = size - _ftelli64(source)) {
      const int capacity = left < static_cast<long long>(sizeof piece) ? static_cast<int>(left) + 1 : sizeof piece;
      const bool first = left == size;
      if (!text::ReadLine(source, piece, capacity)) {
        readWhole = false;
        break;
      }
      // A byte order mark belongs at a file's start only.
      const char* bytes = piece;
      if (first && encoding && own == text::TextEncoding::Utf8 && text::HasUtf8Bom(bytes)) bytes += 3;
      if (!convert) {
        copied += bytes;
        continue;
      }
      line += bytes;
      if (line.empty() || line.back() != '\n') continue;
      copied += text::InEncoding(line, own, *encoding);
      line.clear();
    }
    if (!line.empty()) copied += text::InEncoding(line, own, *encoding);
    std::fclose(source);
    if (readWhole) {
      written = text::WriteText(target, copied.c_str());
    } else {
      ShowFileMessage("%s open error", chosenPath);
    }
  } else {
    ShowFileMessage("%s open error", chosenPath);
  }
  return written;
}

// The records of a file of another format as .ykz records; a file of which
// none converts is reported as one that cannot be read.
bool ConvertCollection(std::FILE* target, const char* chosenPath, std::optional<text::TextEncoding> encoding) {
  std::string records;
  // A file read in part is not appended in part: its other records would be lost unseen.
  if (WriteCollectionAsYkz(chosenPath, records) <= 0) {
    ShowFileMessage("%s open error", chosenPath);
    return true;
  }
  if (encoding) records = text::InEncoding(records, text::TextEncoding::Cp932, *encoding);
  return std::fwrite(records.data(), 1, records.size(), target) == records.size();
}

// encoding is the problem file's, once known: what is appended in it leaves
// it so, and the file (up to 8 MiB) is then not read again for every one of
// thousands of files.
void AppendCollection(const char* chosenPath, std::optional<text::TextEncoding>& encoding) {
  std::FILE* target = text::OpenTextFile(settings.problemFile, "a");
  if (!target) {
    ShowFileMessage("%s open error", settings.problemFile);
    return;
  }
  _fseeki64(target, 0, SEEK_END);
  if (!encoding && !TargetEncoding(_ftelli64(target), encoding)) {
    std::fclose(target);
    ShowFileMessage("%s open error", settings.problemFile);
    return;
  }
  // A failed write is reported with the close error: the problem file then
  // does not hold all that was appended.
  const bool written = IsRecordFileName(chosenPath) ? ConvertCollection(target, chosenPath, encoding)
                                                    : CopyCollection(target, chosenPath, encoding);
  if (std::fclose(target) != 0 || !written) ShowFileMessage("%s close error", settings.problemFile);
}

// Room for the names of some 7,000 files at once. A choice of more is asked
// for again in a buffer four times as large: the size that the chooser may
// report in its first two bytes is a 16-bit count, below this one already.
constexpr std::size_t AppendAnswerSize = 256 * 1024;

void OnChooseFile(HWND dialog, int command) {
  const bool append = command == IdAppendFile;
  // .ykz text in a file of another format would be read as that format, and
  // the records appended would never load.
  if (append && IsRecordFileName(settings.problemFile)) {
    ShowFileMessage(CP932("棋譜ファイル %s は .ykz ファイルではないので追加できません"), settings.problemFile,
                    MessageIconWarning);
    return;
  }
  char initialDirectory[MAX_PATH] = "";
  // A folder collection opens the chooser inside it, on the folder's filter.
  const bool folder = !append && settings.problemFile[0] && FolderExists(settings.problemFile);
  if (folder) {
    CopyText(initialDirectory, sizeof initialDirectory, settings.problemFile);
  } else if (!settings.problemFile[0] ||
             !PathDirectory(settings.problemFile, initialDirectory, sizeof initialDirectory)) {
    FullPathName(".", initialDirectory, sizeof initialDirectory);
  }
  // 追加 takes several files at once, whose names follow their folder's.
  std::vector<char> fileName(append ? AppendAnswerSize : 260, '\0');
  if (!append && !folder) CopyText(fileName.data(), fileName.size(), settings.problemFile);

  // Pairs of a shown name and a pattern, each NUL-terminated, then an empty
  // pair. 指定 also offers the whole folder: any file chosen on the folder's
  // filter names its folder, since the dialog has no folder box of its own.
  const std::string ykz = std::string(CP932("YKZﾌｧｲﾙ (*.ykz)")) + '\0' + "*.ykz" + '\0';
  const std::string all = std::string(CP932("すべてのﾌｧｲﾙ (*.*)")) + '\0' + "*.*" + '\0';
  const std::string files =
      std::string(CP932("棋譜ﾌｧｲﾙ (")) + CollectionPatterns + ")" + '\0' + CollectionPatterns + '\0';
  const std::string folderType = std::string(CP932("ﾌｫﾙﾀﾞ全体 (ﾌｧｲﾙを指定)")) + '\0' + CollectionPatterns + '\0';
  // 追加 converts the other formats too; the .ykz type stays first.
  const std::string filter = append ? ykz + files + all + '\0' : files + folderType + ykz + all + '\0';
  OPENFILENAMEA chooser{};
  chooser.lStructSize = sizeof chooser;
  chooser.hwndOwner = dialog;
  chooser.lpstrFilter = filter.c_str();
  chooser.nFilterIndex = folder ? FolderFilter : 1;
  chooser.lpstrInitialDir = initialDirectory;
  chooser.lpstrTitle = append ? CP932("棋譜ﾃﾞｰﾀの追加") : CP932("棋譜ﾌｧｲﾙの指定");
  const DWORD appendFlags = OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_EXPLORER;
  chooser.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | (append ? appendFlags : 0);
  chooser.lpstrDefExt = "ykz";
  std::vector<std::string> chosen;
  for (;;) {
    chooser.lpstrFile = fileName.data();
    chooser.nMaxFile = static_cast<DWORD>(fileName.size());
    const bool chose = GetOpenFileNameA(&chooser) != 0;
    if (chose && (!append || ChosenFiles(fileName.data(), fileName.size(), chosen))) break;
    if (!chose && (!append || CommDlgExtendedError() != FNERR_BUFFERTOOSMALL)) return;
    // Windows reports the buffer too small; Wine fills it and cuts the names.
    // Nothing of such an answer is appended: the user chooses again, with room.
    ShowMessageBox(
        CP932("選んだファイルが多すぎて受け取れません。\n何も追加していません。もう一度選んでください"),
        MessageIconWarning);
    fileName.assign(fileName.size() * 4, '\0');
  }

  if (append) {
    std::optional<text::TextEncoding> encoding;
    for (const std::string& path : chosen) AppendCollection(path.c_str(), encoding);
  } else if (chooser.nFilterIndex == FolderFilter) {
    char chosenFolder[MAX_PATH];
    if (PathDirectory(fileName.data(), chosenFolder, sizeof chosenFolder))
      CopyText(settings.problemFile, sizeof settings.problemFile, chosenFolder);
  } else {
    CopyText(settings.problemFile, sizeof settings.problemFile, fileName.data());
  }
}

void InitialiseDetails(HWND details, const FanOptions& options) {
  for (const PauseField& field : PauseFields) {
    HWND spin = GetDlgItem(details, field.spin);
    SendMessageW(spin, UDM_SETRANGE32, 0, MaxPauseSeconds);
    SendMessageW(spin, UDM_SETACCEL, std::size(PauseAcceleration),
                 reinterpret_cast<LPARAM>(const_cast<UDACCEL*>(PauseAcceleration)));
    SetControlNumber(details, field.edit, "%lld", options.*field.seconds);
  }
  for (const FlagBox& box : FlagBoxes) CheckDlgButton(details, box.id, options.*box.flag ? BST_CHECKED : BST_UNCHECKED);
}

// As the numbers of the CONFIG dialog, the pauses are taken as typed, at OK.
void TakeDetails(HWND details, FanOptions& options) {
  for (const PauseField& field : PauseFields) {
    char text[257] = "";
    GetDlgItemTextA(details, field.edit, text, sizeof text);
    options.*field.seconds = PauseSecondsFromText(text);
  }
  for (const FlagBox& box : FlagBoxes) options.*box.flag = IsDlgButtonChecked(details, box.id) == BST_CHECKED;
}

// The options that OK fills are the dialog's user data; Cancel, Esc and
// the close box (both come as IDCANCEL) leave them.
void OnDetailsInit(HWND details, LPARAM options) {
  SetWindowLongPtrW(details, DWLP_USER, options);
  InitialiseDetails(details, *reinterpret_cast<const FanOptions*>(options));
}

bool OnDetailsCommand(HWND details, int command) {
  if (command != IDOK && command != IDCANCEL) return false;
  if (command == IDOK) TakeDetails(details, *reinterpret_cast<FanOptions*>(GetWindowLongPtrW(details, DWLP_USER)));
  EndDialog(details, command);
  return true;
}

INT_PTR CALLBACK DetailsDialogProc(HWND details, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnDetailsInit(details, lParam);
      return TRUE;
    case WM_COMMAND:
      return OnDetailsCommand(details, LOWORD(wParam));
  }
  return FALSE;
}

// The options change only at the details' OK; the settings file is written
// by the CONFIG dialog's OK, or not at all.
void OnDetails(HWND dialog) {
  FanOptions options = settings.options;
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
  if (DialogBoxParamW(instance, L"DETAILS", dialog, DetailsDialogProc, reinterpret_cast<LPARAM>(&options)) == IDOK)
    settings.options = options;
}

bool OnCommand(HWND dialog, int command) {
  switch (command) {
    case IdOkButton:
      OnOk(dialog);
      return true;
    case IdCancelButton:
      DestroyWindow(dialog);
      return true;
    case IdChooseFile:
    case IdAppendFile:
      OnChooseFile(dialog, command);
      return true;
    case IdTitleFont:
    case IdPieceFont:
      OnChooseFont(dialog, command);
      return true;
    case IdTextColour:
    case IdBackgroundColour:
      OnChooseColour(dialog, command);
      return true;
    case IdDetails:
      OnDetails(dialog);
      return true;
  }
  return false;
}

}  // namespace

ATOM RegisterConfigClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = ConfigWindowProc;
  windowClass.cbWndExtra = DLGWINDOWEXTRA;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, L"CONFIG");
  windowClass.hIconSm = LoadIconW(instance, L"CONFIG");
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_MENU + 1);
  windowClass.lpszClassName = L"CONFIG";
  return RegisterClassExW(&windowClass);
}

int OpenConfigDialog(HINSTANCE instance) {
  // The template's up-down controls need their class registered (and
  // comctl32 loaded) before the dialog is created.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&controls);
  HWND dialog = CreateDialogParamA(instance, "CONFIG", nullptr, nullptr, 0);
  if (!dialog) return 0;
  configDialog = dialog;
  InitialiseControls(dialog);
  HDC dc = GetDC(dialog);
  layout.screenWidth = GetDeviceCaps(dc, HORZRES);
  layout.screenHeight = GetDeviceCaps(dc, VERTRES);
  {
    // The chooser starts from the fitted fonts, and OK saves their sizes.
    // They are the user's sizes under the shrink rule alone: the sizes that
    // 画面に合わせる scales to each screen are never saved as the user's.
    GdiCanvas canvas(dc);
    const FittedFontSizes fitted = ComputeLayout(canvas, FontSizing::Settings);
    settings.titleFontSize = fitted.title;
    settings.pieceFontSize = fitted.piece;
  }
  ReleaseDC(dialog, dc);
  ShowWindow(dialog, SW_SHOW);
  return 1;
}

bool HandleConfigDialogMessage(MSG& message) {
  // The loop takes its messages with GetMessageA: their characters are in
  // the ANSI form, which only IsDialogMessageA turns back into what the
  // controls receive.
  return configDialog != nullptr && IsDialogMessageA(configDialog, &message);
}

LRESULT CALLBACK ConfigWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      configDialog = nullptr;
      PostQuitMessage(0);
      break;
    case WM_PAINT:
      OnPaint(window);
      break;
    case WM_NOTIFY:
      if (OnNotify(window, *reinterpret_cast<const NMHDR*>(lParam))) return 0;
      break;
    case WM_COMMAND:
      if (OnCommand(window, LOWORD(wParam))) return 0;
      break;
  }
  return DefDlgProcW(window, message, wParam, lParam);
}

}  // namespace yaxo
