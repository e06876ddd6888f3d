/*
 * Puts a window's captions, hints, tab titles, column headings and placeholders into the loaded
 * language, driven by tables of rows instead of code for each control. A table function hands out
 * the rows of one window, MetinleriUygula walks them in order, Bul turns a row's control name into
 * live objects, Oku reads the present text where it serves as fallback, and Yaz writes the result.
 * The language table is global and is read afresh on each call, so load the language first and
 * then apply the tables. Applying a table again is how a window follows a language change.
 */
#include "windowtexts.h"

#include <common/TProYardimci_Dil.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>

namespace studio {

// clang-format off
QList<MetinSatir> StudioAnaMetinler()
{
    // Each row holds, in order: the language key, the control's object name, the property to
    // write, the column (used by Sutun rows alone), the English text, whether that English is the
    // fixed fallback, a suffix, a second control that receives the finished text as its hint, and
    // a text that replaces %s. HtFileSaveAs, for example, reads "Save As..." in English, and
    // MenuDosyaYeniAdlaKaydet gets the same words as its hint. Names are matched at run time, so a
    // renamed control silently loses its text until its row is changed too.
    return {
    {"Studio.Main_AlignCenter", "HtActionAlignCenter", MetinOzellik::Metin, 0, "Center alignment", false, nullptr, "HtActionAlignCenter", nullptr},
    {"Studio.Main_AlignFull", "HtActionAlignFull", MetinOzellik::Metin, 0, "Justify", false, nullptr, "MenuHizalaGenis", nullptr},
    {"Studio.Main_AlignLeft", "HtActionAlignLeft", MetinOzellik::Metin, 0, "Left alignment", false, nullptr, "HtActionAlignLeft", nullptr},
    {"Studio.Main_AlignRight", "HtActionAlignRight", MetinOzellik::Metin, 0, "Right alignment", false, nullptr, "HtActionAlignRight", nullptr},
    {"Studio.Main_AutoUpdateHint", "OtoGuncelYazi", MetinOzellik::Ipucu, 0, "All changes you made undone when updated the source.", false, nullptr, nullptr, nullptr},
    {"Studio.Main_AutoUpdate", "OtoGuncelYazi", MetinOzellik::Metin, 0, "Editor auto update is active!", false, nullptr, nullptr, nullptr},
    {"Studio.Main_Controller", "KontrolBaslik", MetinOzellik::Metin, 0, "Control Panel", false, nullptr, nullptr, nullptr},
    {"Studio.Main_ControllerDevices", "CihazlarBaslik", MetinOzellik::Metin, 0, "Controller Devices", false, nullptr, nullptr, nullptr},
    {"General_Type", "CihazListe", MetinOzellik::Sutun, 0, "Type", true, nullptr, nullptr, nullptr},
    {"Studio.Main_DeviceListModel", "CihazListe", MetinOzellik::Sutun, 1, "Model", false, nullptr, nullptr, nullptr},
    {"Studio.Main_DeviceListStatus", "CihazListe", MetinOzellik::Sutun, 2, "Status", false, nullptr, nullptr, nullptr},
    {"Studio.Main_DocSetHeader", "HtActionSetHeader", MetinOzellik::Metin, 0, "Header", false, nullptr, "HtActionSetHeader", nullptr},
    {"Studio.Main_EditBoldHint", "HtActionFontBold", MetinOzellik::Ipucu, 0, "Bold", false, nullptr, nullptr, nullptr},
    {"Studio.Main_EditBold", "HtActionFontBold", MetinOzellik::Metin, 0, "&Bold", false, nullptr, nullptr, nullptr},
    {"Studio.Main_EditCopy", "HtActionCopy", MetinOzellik::Metin, 0, "&Copy", false, nullptr, nullptr, nullptr},
    {"Studio.Main_EditCopyHint", "HtActionCopy", MetinOzellik::Ipucu, 0, "&Copy", false, nullptr, nullptr, nullptr},
    {"Studio.Main_EditCutHint", "HtActionCut", MetinOzellik::Ipucu, 0, "Cut", false, nullptr, nullptr, nullptr},
    {"Studio.Main_EditCut", "HtActionCut", MetinOzellik::Metin, 0, "&Cut", false, nullptr, nullptr, nullptr},
    {"Studio.Main_EditItalicHint", "HtActionFontItalic", MetinOzellik::Ipucu, 0, "Italic", false, nullptr, nullptr, nullptr},
    {"Studio.Main_EditItalic", "HtActionFontItalic", MetinOzellik::Metin, 0, "&Italic", false, nullptr, nullptr, nullptr},
    {"Studio.Main_EditPasteHint", "HtActionPaste", MetinOzellik::Ipucu, 0, "&Paste", false, nullptr, nullptr, nullptr},
    {"Studio.Main_EditPaste", "HtActionPaste", MetinOzellik::Metin, 0, "&Paste", false, nullptr, nullptr, nullptr},
    {"Studio.Main_EditUnderlineHint", "HtActionFontUnderline", MetinOzellik::Ipucu, 0, "Underline", false, nullptr, nullptr, nullptr},
    {"Studio.Main_EditUnderline", "HtActionFontUnderline", MetinOzellik::Metin, 0, "&Underline", false, nullptr, nullptr, nullptr},
    {"Studio.Main_EditUndoHint", "HtActionUndo", MetinOzellik::Ipucu, 0, "Undo last action", false, nullptr, nullptr, nullptr},
    {"Studio.Main_EditUndo", "HtActionUndo", MetinOzellik::Metin, 0, "Undo", false, nullptr, nullptr, nullptr},
    {"Studio.Main_EditRedo", "HtActionRedo", MetinOzellik::Metin, 0, "Redo", false, nullptr, "HtActionRedo", nullptr},
    {"General_Engine", "EngineBaslik", MetinOzellik::Metin, 0, "Engine", true, nullptr, nullptr, nullptr},
    {"Studio.Main_EngineConnect", "EngineBaglan", MetinOzellik::Ipucu, 0, "Connect", false, nullptr, nullptr, nullptr},
    {"Studio.Main_EngineListLocal", "EngineListe", MetinOzellik::IlkOge, 0, "(Local Engine)", false, nullptr, nullptr, nullptr},
    {"Studio.Main_EngineSetMonitor", "EngineMonitorUygula", MetinOzellik::Ipucu, 0, "Set monitor", false, nullptr, nullptr, nullptr},
    {"Studio.Main_FileNew", "HtActionNew", MetinOzellik::Metin, 0, "New", false, nullptr, "HtActionNew", nullptr},
    {"Studio.Main_FileOpen", "HtFileOpen", MetinOzellik::Metin, 0, "Open", false, nullptr, "MenuDosyaAc", nullptr},
    {"Studio.Main_FileSave", "HtFileSave", MetinOzellik::Metin, 0, "&Save", false, nullptr, nullptr, nullptr},
    {"Studio.Main_FileSaveHint", "HtFileSave", MetinOzellik::Ipucu, 0, "Save", false, nullptr, nullptr, nullptr},
    {"Studio.Main_FileSaveAs", "HtFileSaveAs", MetinOzellik::Metin, 0, "Save As", true, "...", "MenuDosyaYeniAdlaKaydet", nullptr},
    {"General_Print", "MenuDosyaYazdir", MetinOzellik::Ipucu, 0, "Print", true, "...", nullptr, nullptr},
    {"General_About", "MenuHakkinda", MetinOzellik::Ipucu, 0, "About", true, nullptr, nullptr, nullptr},
    {"Studio.Main_MenuClearFormat", "MenuDigerBicimTemizle", MetinOzellik::Ipucu, 0, "Clear formatting", false, nullptr, nullptr, nullptr},
    {"Studio.Main_MenuDocCapitalize", "MenuBelgeBuyukHarfler", MetinOzellik::Ipucu, 0, "Capitalize", false, nullptr, nullptr, nullptr},
    {"Studio.Main_MenuDocInfo", "MenuKelimeBilgi", MetinOzellik::Ipucu, 0, "Show document info", false, nullptr, nullptr, nullptr},
    {"Studio.Main_MenuDocScale", "EditorOlcekYuzde", MetinOzellik::Ipucu, 0, "Scale", false, nullptr, nullptr, nullptr},
    {"Studio.Main_MenuDocMargins", "MenuBelgeMarjin", MetinOzellik::Ipucu, 0, "Safe margins", false, nullptr, nullptr, nullptr},
    {"Studio.Main_MenuDocRTL", "MenuBelgeRtl", MetinOzellik::Ipucu, 0, "Right-to-Left direction", false, nullptr, nullptr, nullptr},
    {"Studio.Main_MenuFontName", "MenuFontListe", MetinOzellik::Ipucu, 0, "Font Name", false, nullptr, nullptr, nullptr},
    {"Studio.Main_MenuFontSize", "MenuFontBoyut", MetinOzellik::Ipucu, 0, "Font Size", false, nullptr, nullptr, nullptr},
    {"General_SelectAll", "MenuDuzenTumunuSec", MetinOzellik::Ipucu, 0, "Select All", true, nullptr, nullptr, nullptr},
    {"Studio.Main_MenuHeader", "MenuDigerBicimBaslik", MetinOzellik::Ipucu, 0, "Add/remove header (or bookmark)", false, nullptr, nullptr, nullptr},
    {"Studio.Main_MenuLineGap", "MenuDigerAralik", MetinOzellik::Ipucu, 0, "Line gap", false, nullptr, nullptr, nullptr},
    {"General_Settings", "MenuAyarAc", MetinOzellik::Ipucu, 0, "Settings", true, nullptr, nullptr, nullptr},
    {"Studio.Main_MenuStoryList", "MenuDigerHaberListe", MetinOzellik::Ipucu, 0, "Update story list", false, nullptr, nullptr, nullptr},
    {"Studio.Main_PromptPreview", "OnizleKomutAktif", MetinOzellik::Ipucu, 0, "Preview", false, nullptr, nullptr, nullptr},
    {"Studio.Main_EngineMarker", "OnizleEngineIsaretci", MetinOzellik::Ipucu, 0, "Reading marker", false, nullptr, nullptr, nullptr},
    {"Studio.Main_PromptKeyboard", "OnizleKlavye", MetinOzellik::Ipucu, 0, "Control with Keyboard", false, nullptr, nullptr, nullptr},
    {"General_BlankScreen", "OnizleBosEkran", MetinOzellik::Ipucu, 0, "Blank Screen", true, nullptr, nullptr, nullptr},
    {"Studio.Main_Prompt", "PromptVer", MetinOzellik::Ipucu, 0, "Prompt", false, nullptr, nullptr, nullptr},
    {"Studio.Main_PromptGoBottom", "PromptGitSon", MetinOzellik::Ipucu, 0, "Bottom", false, nullptr, nullptr, nullptr},
    {"Studio.Main_PromptGoNext", "PromptGitSonraki", MetinOzellik::Ipucu, 0, "Next Story", false, nullptr, nullptr, nullptr},
    {"Studio.Main_PromptGoPrev", "PromptGitOnceki", MetinOzellik::Ipucu, 0, "Previous Story", false, nullptr, nullptr, nullptr},
    {"Studio.Main_PromptGoTop", "PromptGitBas", MetinOzellik::Ipucu, 0, "Top", false, nullptr, nullptr, nullptr},
    {"Studio.Main_PromptJumpCursor", "PrompterHabereGit", MetinOzellik::Ipucu, 0, "Jump to cursor", false, nullptr, nullptr, nullptr},
    {"Studio.Main_PromptScreen", "OnizleBaslik", MetinOzellik::Metin, 0, "Prompter Screen", false, nullptr, nullptr, nullptr},
    {"Studio.Main_PromptStart", "PromptBaslat", MetinOzellik::Ipucu, 0, "Play", false, nullptr, nullptr, nullptr},
    {"Studio.Main_PromptStop", "PromptDurdur", MetinOzellik::Ipucu, 0, "Stop", false, nullptr, nullptr, nullptr},
    {"Studio.Main_PromptUpdate", "PromptGuncelle", MetinOzellik::Ipucu, 0, "Update  (Right click for auto update)", false, nullptr, nullptr, nullptr},
    {"Studio.Main_Rundown", "RundownBaslik", MetinOzellik::Metin, 0, "Rundown List", false, nullptr, nullptr, nullptr},
    {"General_FTP", "AkisListeInews", MetinOzellik::Sekme, 0, "FTP", true, nullptr, nullptr, nullptr},
    {"Studio.Main_RundownRemove", "AkisListeOgeSil", MetinOzellik::Ipucu, 0, "Remove rundown", false, nullptr, nullptr, nullptr},
    {"Studio.Main_Speed", "HizBaslik", MetinOzellik::Metin, 0, "Speed", false, nullptr, nullptr, nullptr},
    {"Studio.Main_SpeedDown", "HizAsagi", MetinOzellik::Ipucu, 0, "Decrease speed", false, nullptr, nullptr, nullptr},
    {"Studio.Main_SpeedUp", "HizYukari", MetinOzellik::Ipucu, 0, "Increase speed", false, nullptr, nullptr, nullptr},
    {"Studio.Main_SpotCountdown", "SpotSayacYazi", MetinOzellik::Ipucu, 0, "Countdown", false, nullptr, nullptr, nullptr},
    {"Studio.Main_SpotCountdownSend", "SpotSayacVer", MetinOzellik::Ipucu, 0, "Send countdown", false, nullptr, nullptr, nullptr},
    {"Studio.Main_SpotDateSendHint", "SpotTarihVer", MetinOzellik::Ipucu, 0, "Send date", false, nullptr, nullptr, nullptr},
    {"Studio.Main_SpotDateSend", "SpotTarihVer", MetinOzellik::Metin, 0, "DATE", false, nullptr, nullptr, nullptr},
    {"Studio.Main_SpotHide", "SpotAl", MetinOzellik::Ipucu, 0, "Hide message", false, nullptr, nullptr, nullptr},
    {"Studio.Main_SpotMessage", "SpotBaslik", MetinOzellik::Metin, 0, "Spot Message", false, nullptr, nullptr, nullptr},
    {"Studio.Main_SpotText", "SpotYazi", MetinOzellik::Ipucu, 0, "Message text", false, nullptr, nullptr, nullptr},
    {"Studio.Main_SpotTextSend", "SpotYaziGonder", MetinOzellik::Ipucu, 0, "Send message", false, nullptr, nullptr, nullptr},
    {"Studio.Main_SpotTimeSendHint", "SpotSaatVer", MetinOzellik::Ipucu, 0, "Send time", false, nullptr, nullptr, nullptr},
    {"Studio.Main_SpotTimeSend", "SpotSaatVer", MetinOzellik::Metin, 0, "TIME", false, nullptr, nullptr, nullptr},
    {"Studio.Main_StoryList", "StoryBaslik", MetinOzellik::Metin, 0, "Story List", false, nullptr, nullptr, nullptr},
    {"General_Search", "StoryAra", MetinOzellik::YerTutucu, 0, "Search", true, "…", nullptr, nullptr},
    {"General_Search", "StoryAraGoster", MetinOzellik::Ipucu, 0, "Search", true, nullptr, nullptr, nullptr},
    {"General_Edit", "HaberListeDuzenle", MetinOzellik::Ipucu, 0, "Edit", true, nullptr, nullptr, nullptr},
    {"General_MoveUp", "HaberListeTasiYukari", MetinOzellik::Ipucu, 0, "Move Up", true, nullptr, nullptr, nullptr},
    {"General_MoveDown", "HaberListeTasiAsagi", MetinOzellik::Ipucu, 0, "Move Down", true, nullptr, nullptr, nullptr},
    {"General_NewReleased", "DurumSurumDenetle", MetinOzellik::Metin, 0, "New version released!", true, nullptr, nullptr, nullptr},
    {"Studio.Main_PasteSourceFormat", "PopMenuYapistirOrjinal", MetinOzellik::Metin, 0, "Paste with Source Format", false, nullptr, nullptr, nullptr},
    {"Studio.Main_PastePlainText", "PopMenuYapistirTemiz", MetinOzellik::Metin, 0, "Paste as Plain Text", false, nullptr, nullptr, nullptr},
    {"Studio.Main_ExportPdf", "PopMenuPrintPdf", MetinOzellik::Metin, 0, "Export to PDF", true, "...", nullptr, nullptr},
    {"General_Print", "PopMenuPrint", MetinOzellik::Metin, 0, "Print", true, "...", nullptr, nullptr},
        // Texts the window shows beyond the table above, so that no English is left in a
        // translated window: the captions of buttons whose hints the table sets.
        {"General_SelectAll", "MenuDuzenTumunuSec", MetinOzellik::Metin, 0, "All", false, nullptr, nullptr, nullptr},
        {"General_Print", "MenuDosyaYazdir", MetinOzellik::Metin, 0, "Print", false, nullptr, nullptr, nullptr},
        {"Studio.Main_MenuClearFormat", "MenuDigerBicimTemizle", MetinOzellik::Metin, 0, "Clear", false, nullptr, nullptr, nullptr},
        {"Studio.Main_MenuDocMarginsText", "MenuBelgeMarjin", MetinOzellik::Metin, 0, "Margins", false, nullptr, nullptr, nullptr},
        {"Studio.Main_MenuDocInfoText", "MenuKelimeBilgi", MetinOzellik::Metin, 0, "Info", false, nullptr, nullptr, nullptr},
        {"Studio.Main_EngineConnect", "EngineBaglan", MetinOzellik::Metin, 0, "Connect", false, nullptr, nullptr, nullptr},
        {"Studio.Main_PromptUpdateText", "PromptGuncelle", MetinOzellik::Metin, 0, "Update", false, nullptr, nullptr, nullptr},
        // The engine panel's captions.
        {"Studio.Main_PromptText", "PromptVer", MetinOzellik::Metin, 0, "Send+Reset", false, nullptr, nullptr, nullptr},
        {"Studio.Main_PromptStartText", "PromptBaslat", MetinOzellik::Metin, 0, "Start", false, nullptr, nullptr, nullptr},
        {"Studio.Main_PromptStopText", "PromptDurdur", MetinOzellik::Metin, 0, "Stop", false, nullptr, nullptr, nullptr},
        {"Studio.Main_PromptJumpCursorText", "PrompterHabereGit", MetinOzellik::Metin, 0, "Cursor", false, nullptr, nullptr, nullptr},
        {"Studio.Main_PromptGoTopText", "PromptGitBas", MetinOzellik::Metin, 0, "Top", false, nullptr, nullptr, nullptr},
        {"Studio.Main_PromptGoPrevText", "PromptGitOnceki", MetinOzellik::Metin, 0, "Previous", false, nullptr, nullptr, nullptr},
        {"Studio.Main_PromptGoNextText", "PromptGitSonraki", MetinOzellik::Metin, 0, "Next", false, nullptr, nullptr, nullptr},
        {"Studio.Main_PromptGoBottomText", "PromptGitSon", MetinOzellik::Metin, 0, "End", false, nullptr, nullptr, nullptr},
        {"Studio.Main_PromptPreviewText", "OnizleKomutAktif", MetinOzellik::Metin, 0, "Preview", false, nullptr, nullptr, nullptr},
        {"Studio.Main_EngineMarkerText", "OnizleEngineIsaretci", MetinOzellik::Metin, 0, "Pointer", false, nullptr, nullptr, nullptr},
        {"Studio.Main_BlankScreenText", "OnizleBosEkran", MetinOzellik::Metin, 0, "Blank", false, nullptr, nullptr, nullptr},
        {"Studio.Main_PromptKeyboardText", "OnizleKlavye", MetinOzellik::Metin, 0, "Keys", false, nullptr, nullptr, nullptr},
        {"Studio.Main_EngineSetMonitorText", "EngineMonitorUygula", MetinOzellik::Metin, 0, "Monitor", false, nullptr, nullptr, nullptr},
        {"Studio.Main_EngineGetText", "EngineIcerikGetir", MetinOzellik::Metin, 0, "Get Text", false, nullptr, nullptr, nullptr},
        {"Studio.Main_SpotTextSendText", "SpotYaziGonder", MetinOzellik::Metin, 0, "Text", false, nullptr, nullptr, nullptr},
        {"Studio.Main_SpotCountdownSendText", "SpotSayacVer", MetinOzellik::Metin, 0, "Countdown", false, nullptr, nullptr, nullptr},
        {"Studio.Main_SpotHideText", "SpotAl", MetinOzellik::Metin, 0, "Hide", false, nullptr, nullptr, nullptr},
        {"Studio.Main_RundownAutoUpdate", "AkisListeInewsGuncelle", MetinOzellik::Ipucu, 0, "FTP auto update", false, nullptr, nullptr, nullptr},
        // The story list's buttons and hints.
        {"Studio.Main_StoryListHint", "StoryBaslik", MetinOzellik::Ipucu, 0, "Stories and bookmarks", false, nullptr, nullptr, nullptr},
        {"Studio.Main_StoryFind", "StoryAraBul", MetinOzellik::Metin, 0, "Find", false, nullptr, nullptr, nullptr},
        {"Studio.Main_StoryFindNext", "StoryAraBul", MetinOzellik::Ipucu, 0, "Find next", false, nullptr, nullptr, nullptr},
        {"Studio.Main_StoryFind", "StoryAraGoster", MetinOzellik::Metin, 0, "Find", false, nullptr, nullptr, nullptr},
        {"Studio.Main_StoryFollow", "HaberListeTakip", MetinOzellik::Metin, 0, "Follow", false, nullptr, nullptr, nullptr},
        {"Studio.Main_StoryFollowHint", "HaberListeTakip", MetinOzellik::Ipucu, 0, "Follow the prompter", false, nullptr, nullptr, nullptr},
        {"General_Edit", "HaberListeDuzenle", MetinOzellik::Metin, 0, "Edit", true, nullptr, nullptr, nullptr},
        // The hints of the panels' fold buttons and of the colour pickers.
        {"Studio.Main_FoldSpot", "SpotKucultBtn", MetinOzellik::Ipucu, 0, "Collapse or expand the spot panel", false, nullptr, nullptr, nullptr},
        {"Studio.Main_FoldEngine", "EngineKucultBtn", MetinOzellik::Ipucu, 0, "Collapse or expand the engine panel", false, nullptr, nullptr, nullptr},
        {"Studio.Main_FoldDevices", "CihazlarKucultBtn", MetinOzellik::Ipucu, 0, "Collapse or expand the device list", false, nullptr, nullptr, nullptr},
        {"Studio.Main_FoldRundowns", "AkisKucultBtn", MetinOzellik::Ipucu, 0, "Collapse or expand the rundown list", false, nullptr, nullptr, nullptr},
        {"Studio.Main_TextColour", "MenuRenkYazi", MetinOzellik::Ipucu, 0, "Text colour", false, nullptr, nullptr, nullptr},
        {"Studio.Main_BackColour", "MenuRenkFirca", MetinOzellik::Ipucu, 0, "Background colour", false, nullptr, nullptr, nullptr},
        {"Studio.Main_PageTextColour", "MenuSayfaRenkYazi", MetinOzellik::Ipucu, 0, "Page text colour", false, nullptr, nullptr, nullptr},
        {"Studio.Main_PageColour", "MenuSayfaRenkZemin", MetinOzellik::Ipucu, 0, "Page colour", false, nullptr, nullptr, nullptr},
        // Hints of panel buttons the design leaves without one.
        {"Studio.Main_PreviewFlip", "OnizleFlip", MetinOzellik::Ipucu, 0, "Flip the preview upside down", false, nullptr, nullptr, nullptr},
        {"Studio.Main_EngineGetTextHint", "EngineIcerikGetir", MetinOzellik::Ipucu, 0, "Load the engine's text into the editor", false, nullptr, nullptr, nullptr},
    };
}

// Rows for the about box. The row with an empty control name stands for the window itself and sets
// its title; the other sets the caption of the control named SonSurumDenetle. Texts such as the
// program version are not in the table, so applying it leaves them alone.
QList<MetinSatir> StudioHakkindaMetinler()
{
    // The dots are a suffix outside the translated text, so the button reads "Check New
    // Version..." in English. A translation for this key must come without dots of its own, or
    // they would show twice.
    return {
    {"General_About", "", MetinOzellik::Baslik, 0, "About", true, nullptr, nullptr, nullptr},
    {"Studio.About_AboutCheckNewVer", "SonSurumDenetle", MetinOzellik::Metin, 0, "Check New Version", true, "...", nullptr, nullptr},
    };
}

// Rows for the settings window. A control may appear in several rows when different parts of it
// carry text: EngineListe has one row for each of its three column headings, and MosPortL has only
// a hint row, since its text is the user's value. Caption and value controls therefore have
// separate names, such as INewsPortBaslik for the caption of the port.
QList<MetinSatir> StudioAyarlarMetinler()
{
    // The IlkOge rows may translate "(Default)" and "(None)" because nothing is stored from those
    // words: BaslikOranDeger goes by the entry's position, and KisayolDeger gives 0 for a text
    // that is no function key. The numbers for the "Default is %s" hints are literals here, so
    // 6710 does not follow kEngineVarsayilanPort by itself; change both together. Rows with such a
    // number keep the English text as fixed fallback, because a hint already shown has lost its %s
    // and could not take the number again.
    return {
    {"General_Settings", "", MetinOzellik::Baslik, 0, "Settings", true, nullptr, nullptr, nullptr},
    {"General_OK", "KomutTamam", MetinOzellik::Metin, 0, "OK", true, nullptr, nullptr, nullptr},
    {"General_Cancel", "KomutVazgec", MetinOzellik::Metin, 0, "Cancel", true, nullptr, nullptr, nullptr},
    {"General_General", "Sayfa_Genel", MetinOzellik::Sekme, 0, "General", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_SettingEditor", "Sayfa_Editor", MetinOzellik::Sekme, 0, "Editor", false, nullptr, nullptr, nullptr},
    {"General_Engine", "Sayfa_Engine", MetinOzellik::Sekme, 0, "Engine", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_SettingLanguage", "GenelDilBaslik", MetinOzellik::Metin, 0, "Language", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_PrvFPS", "OnizleFpsBaslik", MetinOzellik::Metin, 0, "FPS", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_PrvQuality", "OnizleKaliteBaslik", MetinOzellik::Metin, 0, "High Quality", false, nullptr, nullptr, nullptr},
    {"General_Logging", "GenelLogBaslik", MetinOzellik::Metin, 0, "Logging", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_SettingLogFolder", "GenelDizinGosterLog", MetinOzellik::Metin, 0, "Show log folder", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_EditorDefFontName", "EditorDefaultFontBaslik", MetinOzellik::Metin, 0, "Default Font Name", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_EditorDefFontSize", "EditorDefaultFontSizeBaslik", MetinOzellik::Metin, 0, "Default Font Size", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_EditorDefMargin", "EditorDefaultMarjinBaslik", MetinOzellik::Metin, 0, "Default Margin", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_EditorDefAlign", "EditorDefaultHizalaBaslik", MetinOzellik::Metin, 0, "Default Alignment", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_EditorRTL", "EditorRtlOpsiyonBaslik", MetinOzellik::Metin, 0, "Right-to-Left Option", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_EditorWordBreak", "EditorKelimeBolBaslik", MetinOzellik::Metin, 0, "Word Break", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_EditorWordBreakComment", "EditorKelimeBolBilgi", MetinOzellik::Ipucu, 0, "Uncheck this option when using scripts like Arabic and Hindi!", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_EditorAutoLoadLast", "EditorSonBelgeYukleBaslik", MetinOzellik::Metin, 0, "Auto Load Last Script", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_EditorLocalPort", "EnginePortBaslik", MetinOzellik::Metin, 0, "Local Engine Port", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_RemoteAddresses", "EngineListeBaslik", MetinOzellik::Metin, 0, "Remote Addresses", true, ":", nullptr, nullptr},
    {"Studio.Settings_RemoteTitle", "EngineListe", MetinOzellik::Sutun, 0, "Title", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_RemoteIP", "EngineListe", MetinOzellik::Sutun, 1, "IP Address", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_RemotePort", "EngineListe", MetinOzellik::Sutun, 2, "Port", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_MosID", "MosMosIDBaslik", MetinOzellik::Metin, 0, "Prompter MOS ID", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_MosPorts", "MosPortBaslik", MetinOzellik::Metin, 0, "Ports (Lower/Upper)", false, nullptr, nullptr, nullptr},
    {"General_DefaultIS", "MosPortL", MetinOzellik::Ipucu, 0, "Default is %s", true, nullptr, nullptr, "10540"},
    {"General_DefaultIS", "MosPortU", MetinOzellik::Ipucu, 0, "Default is %s", true, nullptr, nullptr, "10541"},
    {"Studio.Settings_MosKeepRundowns", "MosAkislariTut", MetinOzellik::Metin, 0, "Keep rundowns", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_MosHidePara", "MosParGizle", MetinOzellik::Metin, 0, "Characters that hide paragraph", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_MosPageNumHeader", "MosBasliktaSayfaGoster", MetinOzellik::Metin, 0, "Show page number in header", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_MosAdditionalText", "MosEkMetinler", MetinOzellik::Metin, 0, "Show additional texts", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_MosAutoUpdateLoad", "MosOtoGuncelOtoSec", MetinOzellik::Metin, 0, "Auto select Auto-Update when rundown load", false, nullptr, nullptr, nullptr},
    {"General_Logging", "MosLog", MetinOzellik::Metin, 0, "Logging", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_MosList", "MosListeBaslik", MetinOzellik::Metin, 0, "NCS List", true, ":", nullptr, nullptr},
    {"Studio.Settings_MosListID", "MosListe", MetinOzellik::Sutun, 0, "NCS ID", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_RemoteIP", "MosListe", MetinOzellik::Sutun, 1, "IP Address", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_MosStart", "MosBaslat", MetinOzellik::Metin, 0, "Start MOS", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_MosStop", "MosDurdur", MetinOzellik::Metin, 0, "Stop MOS", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_InewsAddress", "INewsAdresBaslik", MetinOzellik::Metin, 0, "Address", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_RemotePort", "INewsPortBaslik", MetinOzellik::Metin, 0, "Port", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_InewsUser", "INewsKullaniciBaslik", MetinOzellik::Metin, 0, "Username", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_InewsPass", "INewsParolaBaslik", MetinOzellik::Metin, 0, "Password", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_InewsSecure", "INewsFtpSecure", MetinOzellik::Metin, 0, "Secure", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_InewsPassive", "INewsFtpPassive", MetinOzellik::Metin, 0, "Passive", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_InewsBinary", "INewsFtpBinary", MetinOzellik::Metin, 0, "Binary", false, nullptr, nullptr, nullptr},
    {"General_Enabled", "INewsEnabled", MetinOzellik::Metin, 0, "Enabled", true, nullptr, nullptr, nullptr},
    {"General_Logging", "INewsLogging", MetinOzellik::Metin, 0, "Logging", true, nullptr, nullptr, nullptr},
    {"Studio.Main_Rundown", "INewsRundownListeBaslik", MetinOzellik::Metin, 0, "Rundown List", true, ":", nullptr, nullptr},
    {"Studio.Settings_InewsCCHide", "INewsCCGizleBaslik", MetinOzellik::Metin, 0, "CC Hide", false, nullptr, nullptr, nullptr},
    {"Studio.Settings_InewsCCColor", "INewsCCRenkliBaslik", MetinOzellik::Metin, 0, "CC Alternate Color", false, nullptr, nullptr, nullptr},
    // Texts the window shows beyond the table above, so that no English is left in a translated
    // window. The alignment buttons' hints stay English: they are the stored values.
    {"General_Apply", "KomutUygula", MetinOzellik::Metin, 0, "Apply", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_SettingPreview", "Sayfa_Onizle", MetinOzellik::Sekme, 0, "Preview", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_SettingMos", "Sayfa_Mos", MetinOzellik::Sekme, 0, "MOS", true, nullptr, nullptr, nullptr},
    {"General_FTP", "Sayfa_INews", MetinOzellik::Sekme, 0, "FTP", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_SettingHotkeys", "Sayfa_Kisayol", MetinOzellik::Sekme, 0, "Hotkeys", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_SettingFolder", "GenelDizinGosterAyar", MetinOzellik::Metin, 0, "Show settings folder", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_EditorHeaderScale", "EditorBaslikOranBaslik", MetinOzellik::Metin, 0, "Header Scale", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_PrvFlip", "OnizleFlip", MetinOzellik::Metin, 0, "Flip (Vertical)", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_PrvMirror", "OnizleMirror", MetinOzellik::Metin, 0, "Mirror (Horizontal)", true, nullptr, nullptr, nullptr},
    {"General_DefaultIS", "EnginePort", MetinOzellik::Ipucu, 0, "Default is %s", true, nullptr, nullptr, "6710"},
    {"Studio.Settings_MosIDHint", "MosMosID", MetinOzellik::Ipucu, 0, "Alias of this machine.", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_InewsInitialDir", "INewsDizinBaslik", MetinOzellik::Metin, 0, "Initial Dir", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_HotkeysGroup", "KisayolGrup", MetinOzellik::Baslik, 0, "Global Hotkeys", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_HotkeysEnable", "KisayolAktif", MetinOzellik::Metin, 0, "Enable Global Hotkeys", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_HotkeyPlayStop", "Kisayol_BaslatDurdurBaslik", MetinOzellik::Metin, 0, "Play/Stop", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_HotkeySpeedUp", "Kisayol_HizYukariBaslik", MetinOzellik::Metin, 0, "Speed Up", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_HotkeySpeedDown", "Kisayol_HizAsagiBaslik", MetinOzellik::Metin, 0, "Speed Down", true, nullptr, nullptr, nullptr},
    {"General_BlankScreen", "Kisayol_BosEkranBaslik", MetinOzellik::Metin, 0, "Blank Screen", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_HotkeyFtpUpdate", "Kisayol_FtpGuncelleBaslik", MetinOzellik::Metin, 0, "FTP Update", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_EditorHeaderScaleDefault", "EditorBaslikOran", MetinOzellik::IlkOge, 0, "(Default)", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_HotkeyNone", "Kisayol_BaslatDurdur", MetinOzellik::IlkOge, 0, "(None)", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_HotkeyNone", "Kisayol_HizYukari", MetinOzellik::IlkOge, 0, "(None)", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_HotkeyNone", "Kisayol_HizAsagi", MetinOzellik::IlkOge, 0, "(None)", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_HotkeyNone", "Kisayol_BosEkran", MetinOzellik::IlkOge, 0, "(None)", true, nullptr, nullptr, nullptr},
    {"Studio.Settings_HotkeyNone", "Kisayol_FtpGuncelle", MetinOzellik::IlkOge, 0, "(None)", true, nullptr, nullptr, nullptr},
    {"General_ResetToDefault", "KisayolSifirla", MetinOzellik::Metin, 0, "Reset to default", true, nullptr, nullptr, nullptr},
    };
}
// clang-format on

namespace {

// Reads the text that a row's property shows now, for MetinleriUygula to offer as the fallback. It
// must look in the same place Yaz writes to, so the two switches have to be changed together. A
// control that does not have the wanted part, such as a list without entries, gives an empty text
// and no error.
QString Oku(QObject *Kontrol, const MetinSatir &Satir)
{
    // There is no default branch, so a compiler can warn when a new property is added to the
    // enumeration and not handled here.
    switch (Satir.Ozellik) {
    case MetinOzellik::Baslik:
        // A group box shows its heading through title, not through windowTitle, so it is tried
        // first. KisayolGrup in the settings table is such a row.
        if (auto *grup = qobject_cast<QGroupBox *>(Kontrol))
            return grup->title();
        // The cast is unchecked: a Baslik row must name a widget. Bul can also return actions, and
        // an action's name in such a row would make this cast invalid.
        return static_cast<QWidget *>(Kontrol)->windowTitle();
    case MetinOzellik::Ipucu:
        // Read by property name because widgets and actions both have toolTip but share no base
        // class that declares it. An action without a hint of its own answers with its text, so an
        // empty result here comes mostly from widgets.
        return Kontrol->property("toolTip").toString();
    case MetinOzellik::Sekme: {
        // The row names the page, not the tab widget, so the row stays right when tabs are
        // reordered. As with titles, the cast requires the name to belong to a widget.
        auto *sayfa = static_cast<QWidget *>(Kontrol);
        // QTabWidget keeps its pages inside an inner stacked widget, so the direct parent is not
        // the tab widget and the loop has to climb. The nearest tab widget above wins. If the
        // named widget is only nested inside a page, indexOf gives -1 and the text is empty.
        for (QWidget *ust = sayfa->parentWidget(); ust; ust = ust->parentWidget())
            if (auto *sekmeler = qobject_cast<QTabWidget *>(ust))
                return sekmeler->tabText(sekmeler->indexOf(sayfa));
        return {};
    }
    case MetinOzellik::Sutun:
        // A heading exists as an item only after one has been set; a column that merely shows its
        // number has none and gives an empty text. The row's column counts from 0, so 2 is the
        // Status heading of CihazListe.
        if (auto *grid = qobject_cast<QTableWidget *>(Kontrol))
            if (QTableWidgetItem *oge = grid->horizontalHeaderItem(Satir.Sutun))
                return oge->text();
        return {};
    case MetinOzellik::IlkOge:
        // The count is checked because an unfilled list has no entry 0 to read. For EngineListe in
        // the main window this entry is the local engine, ahead of the remote ones.
        if (auto *liste = qobject_cast<QComboBox *>(Kontrol); liste && liste->count() > 0)
            return liste->itemText(0);
        return {};
    case MetinOzellik::YerTutucu:
        return Kontrol->property("placeholderText").toString();
    case MetinOzellik::Metin:
        // Leaves the switch for the return at the end, which reads the plain text property; it
        // also covers a value that no case names.
        break;
    }
    return Kontrol->property("text").toString();
}

// Writes the finished text to the property the row names. Controls that lack the wanted part are
// skipped without a message, with one exception: a missing column heading is created. Metin
// arrives complete, with the %s replaced and the suffix added, so nothing is changed here and
// every control of a row gets exactly the same words.
void Yaz(QObject *Kontrol, const MetinSatir &Satir, const QString &Metin)
{
    switch (Satir.Ozellik) {
    case MetinOzellik::Baslik:
        if (auto *grup = qobject_cast<QGroupBox *>(Kontrol))
            grup->setTitle(Metin);
        else
            static_cast<QWidget *>(Kontrol)->setWindowTitle(Metin);
        return;
    case MetinOzellik::Ipucu:
        // Goes through the property system so that one line serves widgets and actions alike. Once
        // an action has a hint of its own, it no longer follows the action's text, so later
        // caption changes leave the hint as it is.
        Kontrol->setProperty("toolTip", Metin);
        return;
    case MetinOzellik::Sekme: {
        auto *sayfa = static_cast<QWidget *>(Kontrol);
        // The same climb as in Oku. The return inside the loop stops at the nearest tab widget, so
        // an outer one that holds it keeps its titles. A page that has not been put into a tab
        // widget yet ends the loop with nothing written; apply the table after the pages are in
        // place.
        for (QWidget *ust = sayfa->parentWidget(); ust; ust = ust->parentWidget())
            if (auto *sekmeler = qobject_cast<QTabWidget *>(ust)) {
                sekmeler->setTabText(sekmeler->indexOf(sayfa), Metin);
                return;
            }
        return;
    }
    case MetinOzellik::Sutun:
        if (auto *grid = qobject_cast<QTableWidget *>(Kontrol)) {
            // An existing item is changed in place, which keeps its font, alignment and other
            // data. A new item is made only where the column has none, and the grid then owns it.
            // The grid's column count must be set before this runs, as a heading cannot be stored
            // for a column that does not exist.
            if (QTableWidgetItem *oge = grid->horizontalHeaderItem(Satir.Sutun))
                oge->setText(Metin);
            else
                grid->setHorizontalHeaderItem(Satir.Sutun, new QTableWidgetItem(Metin));
        }
        return;
    case MetinOzellik::IlkOge:
        // Only the visible words of entry 0 change; its user data, the current selection and the
        // other entries stay. A list that is cleared and filled again afterwards loses the
        // translated entry, so the table has to be applied after the filling.
        if (auto *liste = qobject_cast<QComboBox *>(Kontrol); liste && liste->count() > 0)
            liste->setItemText(0, Metin);
        return;
    case MetinOzellik::YerTutucu:
        // Meant for input fields such as StoryAra, where the words show only while the field is
        // empty and never become part of what the user typed.
        Kontrol->setProperty("placeholderText", Metin);
        return;
    case MetinOzellik::Metin:
        // Labels, buttons and actions all have a text property. On an object without one,
        // setProperty would only attach a new dynamic property and the window would show no
        // change, so a Metin row must name a control that has it. On a button, the "&" in the text
        // also sets its Alt shortcut, so each write replaces the earlier shortcut.
        Kontrol->setProperty("text", Metin);
        return;
    }
}

// The controls a row writes to: the control of that object name, the actions of that name and the
// controls that stand for that action (their kMetinEylem property names it). The window itself for
// a row without a name.
QList<QObject *> Bul(QWidget *Pencere, const char *Ad)
{
    // A null name becomes an empty string here and is then treated like "".
    const QString ad = QString::fromLatin1(Ad);
    // This test must come before the searches: controls without the kMetinEylem property read as
    // an empty text there, so an empty name would match nearly all of them. The window's own name
    // is tested too, because findChild looks only at descendants and never at the window itself.
    if (ad.isEmpty() || Pencere->objectName() == ad)
        return {Pencere};
    QList<QObject *> bulunan;
    // Takes one widget by this name, so widget names have to be unique within a window; a second
    // one of the same name would keep its old text. It is put first in the list because
    // MetinleriUygula reads the fallback text from the first object.
    if (auto *kontrol = Pencere->findChild<QWidget *>(ad))
        bulunan << kontrol;
    // Actions are not widgets, so they need a search of their own. Unlike widgets, all actions
    // with the name are taken.
    for (QAction *eylem : Pencere->findChildren<QAction *>(ad))
        bulunan << eylem;
    // Adds the controls that merely stand for an action, for example a button that carries the
    // action's name in its property while having another object name. The contains test keeps a
    // control that matches by name and by property from being listed twice. The walk visits every
    // descendant for each name, which suits a language change but not work that repeats often.
    for (QWidget *kontrol : Pencere->findChildren<QWidget *>())
        if (kontrol->property(kMetinEylem).toString() == ad && !bulunan.contains(kontrol))
            bulunan << kontrol;
    return bulunan;
}

} // namespace

// Gives other code the same name lookup that MetinleriUygula uses, so both agree on which objects
// a row reaches. The control that only receives the hint copy is not part of the result.
QList<QObject *> MetinKontrolleri(QWidget *Pencere, const MetinSatir &Satir)
{
    // Bul uses the window without a check, so a null window is answered here with an empty list.
    return Pencere ? Bul(Pencere, Satir.Kontrol) : QList<QObject *>();
}

// Applies a table to a window, row by row. For each row the text is chosen, %s is filled in, the
// suffix is added, and the result is written to every object found and, where the row asks for it,
// as a hint on one more control. It may be called any number of times on the same window.
void MetinleriUygula(QWidget *Pencere, const QList<MetinSatir> &Tablo)
{
    if (!Pencere)
        return;
    // Without a loaded language every row shows its English text, so a window that showed
    // another language speaks English again.
    const auto sozluk = TAyar::Global().AktifDilVeri.table();
    // A table without entries counts as no language, the same as having none at all. The pointer
    // is tested first because the second half reads through it.
    const bool dilYuklu = sozluk && !sozluk->isEmpty();
    // Rows take effect in table order, so if two rows write the same property of the same control,
    // the later one stays. A hint row also replaces a hint that an earlier row copied to that
    // control.
    for (const MetinSatir &satir : Tablo) {
        const QList<QObject *> kontroller = Bul(Pencere, satir.Kontrol);
        // A control that the window does not have is no error. The whole row is dropped, including
        // its hint copy, even if the control for the copy exists.
        if (kontroller.isEmpty())
            continue;
        const QString ingilizce = QString::fromUtf8(satir.Ingilizce);
        // Suffixes need UTF-8 because one of them is the single character "…", which takes three
        // bytes and would turn into three wrong characters if read as Latin-1. A row without a
        // suffix gets an empty string, which the later append leaves without effect.
        const QString ek = satir.Ek ? QString::fromUtf8(satir.Ek) : QString();
        QString metin = ingilizce;
        // With a language loaded, a row that is not fixed offers the control's present text as
        // fallback, whatever put it there, so a caption changed by the window survives as default.
        // Rows with a suffix must not do that: after one pass the control shows "Save As...", and
        // reading it back would give "Save As......" on the next. They start from the English
        // text, as the fixed rows do.
        if (dilYuklu) {
            QString varsayilan
                = satir.Sabit || !ek.isEmpty() ? ingilizce : Oku(kontroller.first(), satir);
            // A hint the control does not have yet is the table's English one.
            if (varsayilan.isEmpty() && satir.Ozellik == MetinOzellik::Ipucu)
                varsayilan = ingilizce;
            // The lookup uses the key alone, so rows that share a key get the same translation
            // even if their English differs: General_SelectAll serves both the hint "Select All"
            // and the short caption "All" of one button. Give a caption its own key when a
            // translation needs to tell them apart.
            metin = TProYardimci::Dil(QString::fromLatin1(satir.Anahtar), varsayilan);
        }
        // Done after the lookup, so a translation can put %s wherever its word order needs it.
        // "Default is %s" with "10540" becomes "Default is 10540". Every %s in the text is
        // replaced, and a translation without one simply shows no number.
        if (satir.YerineKoy)
            metin.replace(QStringLiteral("%s"), QString::fromLatin1(satir.YerineKoy));
        // Added last, so the suffix is neither looked up in the language table nor searched for
        // %s.
        metin += ek;
        for (QObject *kontrol : kontroller)
            Yaz(kontrol, satir, metin);
        // The copy carries the same finished text, suffix included, and goes to the hint even
        // though the row itself wrote a caption. Bul answers with the window for an empty name or
        // the window's own, and the test below keeps such a row from putting a hint on the whole
        // window.
        if (satir.Kopya)
            for (QObject *kopya : Bul(Pencere, satir.Kopya))
                if (kopya != Pencere)
                    kopya->setProperty("toolTip", metin);
    }
}

} // namespace studio
