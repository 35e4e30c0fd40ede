#include "maintenance/dialogos_manutencao.h"

#include "frames/formularios.h"
#include "services/mensagens.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QString>

#include <thread>

bool VerificarAcessoNaPrimeiraVez(QWidget* tela, bool& verificado)
{
    if (verificado)
        return false;
    verificado = true;
    return VerificarAcessoAoMostrar(tela);
}

bool SomenteAdministrador(QWidget* tela, bool administrador, const QString& mensagem)
{
    if (administrador)
        return true;
    MensagemAtencao(mensagem);
    RecusarTela(tela);
    return false;
}

void TrabalharAoLadoDaTela(QObject* tela, const std::function<void()>& trabalho)
{
    QEventLoop laco;
    std::thread linha([&] {
        trabalho();
        QMetaObject::invokeMethod(&laco, &QEventLoop::quit, Qt::QueuedConnection);
    });
    laco.exec(QEventLoop::ExcludeUserInputEvents);
    linha.join();
    QCoreApplication::sendPostedEvents(tela);
}
