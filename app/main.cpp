// The program: start-up in the order every station follows, then the main
// window after a login.
#include "services/atualizacao_programa.h"
#include "services/erros.h"
#include "frames/formularios.h"
#include "services/globais.h"
#include "services/inicializacao.h"
#include "services/modo_atualizacao.h"
#include "app/telas_programa.h"
#include "services/parsis.h"
#include "app/instalacao.h"
#include "app/uSplash.h"
#include "app/ukelmaris.h"
#include "services/udm.h"
#include "frames/usenha.h"
#include "maintenance/umodo_atualizacao.h"
#include "maintenance/telas_manutencao.h"
#include "maintenance/uatualizacao.h"
#include "maintenance/usenha_suporte.h"
#include "platform/ui/application.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

void criarDataModule()
{
    try {
        new Tdm(); // becomes dm; a failed connection leaves dm empty
        AtualizarCadastrosSistema(dm->Interbase);
        dm->AbrirParametrosEmpresa();
        VersaoSistema = ParsisEmpresaAtual().texto(parsis::Coluna::VERSAO);
        dm->trgeral->ensureActive();
    } catch (const std::exception& e) {
        // The login then meets the failed connection and says so.
        GravarLogErro(QString::fromUtf8(e.what()));
        TraduzirErroBanco(e);
    }
}

} // namespace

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

    if (!VerificarAtualizacao())
        return 0;
    criarDataModule();

    Tfrmkelmaris principal;
    if (!dm || !dm->Interbase.isAttached() || !EfetuarLogin() || !VerificarAtualizacaoEsquemaInicio()) {
        delete dm;
        return 0;
    }
    principal.showMaximized();
    principal.IniciarCanalMensagens();
    const int resultado = app.exec();
    delete dm;
    return resultado;
}
