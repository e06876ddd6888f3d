/*
 * Translates the panel's triggers into command lines for the host and keeps the little state they
 * share. Content pushes run inside pushing, whose depth counter holds back an engine announcement
 * until the outermost push ends. A push that has to wait for a starting engine is remembered in
 * m_pushPending, a reset in the window's own flag; EngineWaitOver and EngineListening pick them up
 * later. The other triggers send at once, some of them only while live update is on.
 */
#include "enginepanel.h"

#include <tessaris/TGlobalTuslar.h>

#include <utility>

namespace panel {

namespace {

constexpr int kVkF1 = 112;
constexpr int kVkF12 = 123;

} // namespace

// Both references are kept, so the host and the flag must outlive the panel. The flag is shared: a
// change on either side is seen by the other.
EnginePanel::EnginePanel(PanelHost &host, bool &pendingReset)
    : m_host(host)
    , SunucuBaslatGonderilecek(pendingReset)
{ }

// Pushes nest, as PromptVerClick calls PromptGuncelleClick, and only the outermost one runs the
// deferred announcement. The depth is back at 0 and the flag cleared before EngineListening is
// called; otherwise it would defer itself again.
template<typename Step>
void EnginePanel::pushing(Step step)
{
    ++m_pushDepth;
    step();
    if (--m_pushDepth == 0 && m_listeningDeferred) {
        m_listeningDeferred = false;
        EngineListening();
    }
}

void EnginePanel::send(const char *komut, const char *par1, const QString &par2)
{
    m_host.IstemciKomutGonder(QLatin1String(komut), QLatin1String(par1), par2);
}

void EnginePanel::PromptGuncelleClick()
{
    pushing([&] {
        // engineStarting is asked twice: first so that a wait under way does not press connect
        // again, then because connectEngine may just have begun one. If the connect simply failed,
        // the commands are still handed to the sink, which drops them.
        if (!m_host.engineConnected()) {
            if (!m_host.engineStarting())
                m_host.connectEngine();
            if (m_host.engineStarting()) {
                // A flag, not a count: several pushes requested during the wait become one, with
                // the content read when it finally runs.
                m_pushPending = true;
                return;
            }
        }
        sendPush(m_host, m_host.pushContent());
        m_host.previewFollowsButton();
    });
}

void EnginePanel::PromptVerClick()
{
    pushing([&] {
        // Set before the push, because the connect inside it may start the local engine and the
        // announcement acts only on a pending reset. For another engine it is false, and the reset
        // below is tried just once.
        SunucuBaslatGonderilecek = m_host.localEngineChosen();
        PromptGuncelleClick();
        // While the local engine starts, the reset waits with the push.
        if (!m_host.engineStarting()
            && m_host.IstemciKomutGonder(QStringLiteral("PROMPT"), QStringLiteral("SIFIRLA"), {}))
            SunucuBaslatGonderilecek = false;
    });
}

void EnginePanel::EngineWaitOver()
{
    // Cleared before the connection test, so a push dropped here does not turn up again after a
    // later wait.
    const bool push = std::exchange(m_pushPending, false);
    if (!m_host.engineConnected())
        return;
    pushing([&] {
        // A pending reset brings a push with it even when none was held, so that the reset follows
        // current content.
        if (push || SunucuBaslatGonderilecek)
            PromptGuncelleClick();
        if (SunucuBaslatGonderilecek
            && m_host.IstemciKomutGonder(QStringLiteral("PROMPT"), QStringLiteral("SIFIRLA"), {}))
            SunucuBaslatGonderilecek = false;
    });
}

void EnginePanel::EngineWaitCancelled()
{
    m_pushPending = false;
    SunucuBaslatGonderilecek = false;
}

void EnginePanel::EngineListening()
{
    if (!SunucuBaslatGonderilecek)
        return;
    // If the running push sends the reset itself, the flag is false when the deferred call comes,
    // and nothing is sent twice.
    if (m_pushDepth > 0) {
        m_listeningDeferred = true;
        return;
    }
    pushing([&] {
        PromptGuncelleClick();
        if (m_host.IstemciKomutGonder(QStringLiteral("PROMPT"), QStringLiteral("SIFIRLA"), {}))
            SunucuBaslatGonderilecek = false;
    });
}

void EnginePanel::PromptBaslatClick(double speed)
{
    // The speed goes out ahead of the start command, so the engine has it when it starts.
    HizBarValueChanged(speed);
    send("PROMPT", "BASLAT");
}

void EnginePanel::PromptDurdurClick()
{
    send("PROMPT", "DURDUR");
}

void EnginePanel::PromptGitBasClick()
{
    // The four jumps to start, end, previous and next stop the prompter first;
    // PrompterHabereGitClick jumps without a stop.
    send("PROMPT", "DURDUR");
    send("GIT", "BAS");
}

void EnginePanel::PromptGitSonClick()
{
    send("PROMPT", "DURDUR");
    send("GIT", "SON");
}

void EnginePanel::PromptGitOncekiClick()
{
    send("PROMPT", "DURDUR");
    send("GIT", "ONCEKI");
}

void EnginePanel::PromptGitSonrakiClick()
{
    send("PROMPT", "DURDUR");
    send("GIT", "SONRAKI");
}

void EnginePanel::PrompterHabereGitClick()
{
    // The marker has to be in the editor before pushContent reads the script, and the script has
    // to be sent before the jump that refers to the marker.
    m_host.insertCursorMarker();
    const PushContent content = m_host.pushContent();
    YayinGuncelle(m_host, &content.html, &content.styleLines);
    send("GIT", "IMLEC");
}

void EnginePanel::HizBarValueChanged(double value)
{
    send("PROMPT", "HIZ", speedText(value));
}

void EnginePanel::OnizleEngineIsaretciClick()
{
    sendMarker(m_host, m_host.markerState());
}

void EnginePanel::OnizleBosEkranClick(bool pressed)
{
    send("YAYIN", "EKRANBOS", QLatin1String(pressed ? "1" : "0"));
}

void EnginePanel::EngineMonitorUygulaClick()
{
    send("YAYIN", "MONITOR");
}

void EnginePanel::EngineIcerikGetir()
{
    send("ICERIK", "GETIR");
}

void EnginePanel::DurumSaatTimer()
{
    send("DURUM", "BILGI");
}

bool EnginePanel::OnizleKlavyeKeyDown(int qtKey, const QString &text,
                                      Qt::KeyboardModifiers modifiers)
{
    const std::optional<Command> command = passThroughKey(qtKey, text, modifiers);
    if (!command)
        return false;
    // The sink's answer is ignored: true means the key was one to pass on, even if the command was
    // dropped for want of a connection.
    m_host.IstemciKomutGonder(command->komut, command->par1, command->par2);
    return true;
}

void EnginePanel::spot(const char *kind, const QString &text, SpotKind shown)
{
    send("SPOT", kind, text);
    // Set whether or not the command was written, since send discards the sink's result.
    m_spotShown = shown;
}

void EnginePanel::SpotYaziGonderClick(const QString &text)
{
    const QString trimmed = text.trimmed();
    // A blank text takes the spot off the screen and leaves the history alone.
    if (trimmed.isEmpty()) {
        SpotAlClick();
        return;
    }
    spot("YAZI", trimmed, SpotKind::Text);
    m_spotHistory.add(trimmed);
}

void EnginePanel::SpotSaatVerClick()
{
    spot("SAAT", {}, SpotKind::Clock);
}

void EnginePanel::SpotTarihVerClick()
{
    spot("TARIH", {}, SpotKind::Date);
}

void EnginePanel::SpotSayacVerClick(const QString &countdown)
{
    spot("SAYAC", countdown, SpotKind::Countdown);
}

void EnginePanel::SpotAlClick()
{
    spot("AL", {}, SpotKind::None);
}

void EnginePanel::SetLiveUpdate(bool Aktif)
{
    m_liveUpdate = Aktif;
    if (Aktif)
        PromptGuncelleClick();
}

void EnginePanel::YayinStilGuncelle(bool pageColour)
{
    if (!m_liveUpdate)
        return;
    const PushContent content = m_host.pushContent();
    // The null pointer leaves the script out, so only the style and the apply command are sent.
    YayinGuncelle(m_host, nullptr, &content.styleLines);
    if (pageColour)
        send("GORUNUM", "ZEMINRENK", argbText(content.pageColour));
}

void EnginePanel::ZeminRenkDegisti(const QColor &colour)
{
    if (m_liveUpdate)
        send("GORUNUM", "ZEMINRENK", argbText(colour));
}

void EnginePanel::HaberListeGuncellendi()
{
    if (m_liveUpdate)
        PromptGuncelleClick();
}

bool EnginePanel::GlobalTus(const TAyarStudio &settings, int tus, bool basili)
{
    // Key releases end here. As only codes 112 to 123 get through, an action whose key is 0 can
    // never match. If two actions share a key, the first in the chain below wins.
    if (!settings.Kisayol_Aktif || !basili || tus < kVkF1 || tus > kVkF12)
        return false;
    if (tus == settings.Kisayol_BaslatDurdur)
        send("PROMPT", "BASLADUR");
    else if (tus == settings.Kisayol_HizYukari)
        m_host.speedStep(1);
    else if (tus == settings.Kisayol_HizAsagi)
        m_host.speedStep(-1);
    else if (tus == settings.Kisayol_BosEkran)
        m_host.toggleBlankScreen();
    else if (tus == settings.Kisayol_FtpGuncelle)
        m_host.reloadRundown();
    else
        return false;
    return true;
}

QList<int> hotkeyKeys(const TAyarStudio &settings)
{
    return {settings.Kisayol_BaslatDurdur, settings.Kisayol_HizYukari, settings.Kisayol_HizAsagi,
            settings.Kisayol_BosEkran, settings.Kisayol_FtpGuncelle};
}

void applyHotkeySettings(TGlobalTuslar &hotkeys, const TAyarStudio &settings)
{
    hotkeys.SetTuslar(hotkeyKeys(settings));
    hotkeys.SetAktif(settings.Kisayol_Aktif);
}

} // namespace panel
