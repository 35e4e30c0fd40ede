// atualizar <Atualizar|Download> <program path> [FTP folder]
// Run from the station's own folder; the program names the server's Upgrade
// folder in KELMARIS_PASTA_UPGRADE.
#include "companions/atualizar/atualizador.h"
#include "services/chave_atualizacao.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList argumentos = app.arguments().mid(1);
    if (argumentos.size() < 2) {
        std::fprintf(stderr, "%s\n", "Uso: atualizar Atualizar|Download <programa> [pasta FTP]");
        return 2;
    }
    atualizar::Pedido pedido;
    pedido.modo = argumentos.at(0);
    pedido.programa = argumentos.at(1);
    pedido.pastaFtp = argumentos.value(2);
    pedido.pastaUpgrade = qEnvironmentVariable("KELMARIS_PASTA_UPGRADE");
    // The key installed beside the updater, in the station's program folder.
    pedido.chavePublica = LerChavePublicaAtualizacao(QCoreApplication::applicationDirPath());
    if (pedido.pastaUpgrade.isEmpty() || QDir::isRelativePath(pedido.pastaUpgrade)) {
        std::fprintf(stderr, "%s\n", "Pasta Upgrade do servidor não informada (KELMARIS_PASTA_UPGRADE).");
        return 2;
    }
    // A longer or shorter wait for the program to end, in milliseconds.
    bool ok = false;
    const int espera = qEnvironmentVariableIntValue("KELMARIS_ATUALIZAR_ESPERA_MS", &ok);
    if (ok && espera >= 0)
        pedido.esperaMs = espera;
    return atualizar::Executar(pedido);
}
