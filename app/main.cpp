// The program: start-up in the order every station follows, then the main
// window after a login.
#include "services/atualizacao_programa.h"
#include "services/erros.h"
#include "frames/formularios.h"
#include "services/globais.h"
#include "services/inicializacao.h"
#include "services/modo_atualizacao.h"
#include "app/telas_programa.h"
#include "app/criar_data_module.h"
#include "app/instalacao.h"
#include "app/uSplash.h"
#include "app/ukelmaris.h"
#include "services/udm.h"
#include "frames/usenha.h"
#include "maintenance/umodo_atualizacao.h"
#include "maintenance/telas_manutencao.h"
#include "maintenance/uatualizacao.h"
#include "maintenance/usenha_suporte.h"
#include "platform/os/termination.h"
#include "platform/ui/application.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdlib>

int main(int argc, char** argv)
{
    VersaoCompilacao = VersaoCompilacaoPadrao;
    ui::Application app(argc, argv);
    // Qt's own dialogs and buttons in Portuguese.
    QTranslator traducaoQt;
    if (traducaoQt.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&traducaoQt);

    if (!VerificarFormatoData())
        return 0;
    ConfigurarAplicacao();
    if (!LerConfiguracaoIni())
        return 0;
    // A server folder installed or upgraded before the program shipped its
    // text-printer templates gets the ones it lacks.
    if (QString erro; !PastaServidor.isEmpty() && !InstalarModelosImpressao(PastaServidor, &erro))
        GravarLogErro(erro);

    InstalarFinalizacaoSistema();
    InstalarTelasModoAtualizacao();
    SolicitarSenhaSuporte = PedirSenhaSuporte;
    DefinirAcoesErroFatal({[] {
                               if (dm)
                                   dm->Interbase.detach();
                           },
                           [] { FinalizarSistema(false); }, {}});
    RegistrarTelasPrograma();
    DefinirTelasProtegidasPrograma();

    // The system asking the program to end (a shutdown, kill): it ends as
    // when its window is closed, leaving update mode and the database.
    Tfrmkelmaris* janelaPrincipal = nullptr;
    static bool terminacaoPedida = false;
    const auto terminar = [&janelaPrincipal] {
        terminacaoPedida = true;
        if (janelaPrincipal && janelaPrincipal->isVisible())
            janelaPrincipal->close();
        else
            FinalizarSistema(false);
    };
    os::onTerminationRequest(terminar);

    if (!VerificarAtualizacao())
        return 0;
    CriarDataModule();
    // The engine took the signals over as it started.
    os::onTerminationRequest(terminar);

    Tfrmkelmaris principal;
    janelaPrincipal = &principal;
    // Once asked to end, the process ends at once after the orderly part
    // (update mode left, parameters closed): the engine's detach may wait
    // for ever on what the request interrupted.
    const auto fim = [](int resultado) {
        if (terminacaoPedida)
            std::_Exit(resultado);
        delete dm;
        return resultado;
    };
    if (!EfetuarLogin() || !VerificarAtualizacaoEsquemaInicio())
        return fim(0);
    principal.showMaximized();
    principal.IniciarCanalMensagens();
    return fim(app.exec());
}
