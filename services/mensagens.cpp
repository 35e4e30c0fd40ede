#include "services/mensagens.h"
#include "services/inicializacao.h"

#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace {
void avisar(const QString& texto)
{
    ExecutarNaThreadPrincipal([&texto] {
        ui::MessageRequest r;
        r.caption = CaptionAtencao;
        r.text = texto;
        ui::dialogService().message(r);
    });
}
} // namespace

namespace {
thread_local bool mensagensNaThreadPrincipal = false;
} // namespace

MensagensNaThreadPrincipal::MensagensNaThreadPrincipal() { mensagensNaThreadPrincipal = true; }

MensagensNaThreadPrincipal::~MensagensNaThreadPrincipal() { mensagensNaThreadPrincipal = false; }

void ExecutarNaThreadPrincipal(const std::function<void()>& trabalho)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!mensagensNaThreadPrincipal || !app || QThread::currentThread() == app->thread()) {
        trabalho();
        return;
    }
    QMetaObject::invokeMethod(app, trabalho, Qt::BlockingQueuedConnection);
}

void MensagemAtencao(const QString& mensagem, bool abortar)
{
    avisar(mensagem);
    if (abortar)
        throw ui::SilentAbort();
}

void MensagemSimples(const QString& mensagem)
{
    ExecutarNaThreadPrincipal([&mensagem] {
        ui::MessageRequest r;
        r.caption = TituloAplicacao.isEmpty() ? TituloAplicacaoPadrao : TituloAplicacao;
        r.text = mensagem;
        ui::dialogService().message(r);
    });
}

bool Confirmar(const QString& pergunta)
{
    ui::MessageRequest r;
    r.caption = CaptionConfirmacao;
    r.text = pergunta;
    r.buttons = {{ui::Button::Yes, QStringLiteral("&Sim")}, {ui::Button::No, QStringLiteral("&Não")}};
    r.defaultButton = ui::Button::Yes;
    r.escapeButton = ui::Button::No;
    return ui::dialogService().message(r) == ui::Button::Yes;
}

RespostaSaida PerguntarGravarAoSair()
{
    ui::MessageRequest r;
    r.caption = CaptionConfirmacao;
    r.text = QStringLiteral("O sistema detectou que campos foram alterados.\n\n"
                            "Deseja gravar as alterações antes de sair da tela?");
    r.icon = ui::Icon::Question;
    r.buttons = {{ui::Button::Yes, QStringLiteral("&Sim")},
                 {ui::Button::No, QStringLiteral("&Não")},
                 {ui::Button::Cancel, QStringLiteral("&Cancelar")}};
    r.defaultButton = ui::Button::Yes;
    r.escapeButton = ui::Button::Cancel;
    switch (ui::dialogService().message(r)) {
    case ui::Button::Yes: return RespostaSaida::Gravar;
    case ui::Button::No: return RespostaSaida::Descartar;
    default: return RespostaSaida::Ficar;
    }
}

bool SairComAlteracoes(const std::function<bool()>& gravar)
{
    switch (PerguntarGravarAoSair()) {
    case RespostaSaida::Ficar:
        return false;
    case RespostaSaida::Descartar:
        return true;
    case RespostaSaida::Gravar:
        break;
    }
    try {
        return gravar();
    } catch (...) {
        // The failure was told (or is told now); the screen and what was
        // typed stay.
        ui::Application::handleException(std::current_exception());
        return false;
    }
}

QString EstadoEmpresaNaMensagem(const QString& estadoEmpresa)
{
    QString m = QStringLiteral(" somente é utilizada para Clientes que Residem no Estado de ") + estadoEmpresa;
    if (estadoEmpresa.trimmed().isEmpty())
        m += QStringLiteral("\rO Estado da Empresa não está informado. Informe-o em \"1.1 - Empresa...\".");
    return m;
}

QString MensagemCampoObrigatorio(const QString& campo)
{
    return campo + QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");
}

bool CampoTextoObrigatorio(const QString& valor, const QString& campo)
{
    if (!valor.trimmed().isEmpty())
        return false;
    avisar(MensagemCampoObrigatorio(campo));
    return true;
}

bool VerificarCampoInformado(const QString& valor, const QString& campo)
{
    if (!valor.trimmed().isEmpty())
        return false;
    avisar(campo + QStringLiteral(" não informado. Verifique..."));
    return true;
}

bool CampoValorObrigatorio(const QString& campo, double valor)
{
    if (valor != 0.0)
        return false;
    avisar(campo + QStringLiteral(" não informado. Preencha o campo para poder salvar o registro..."));
    return true;
}
