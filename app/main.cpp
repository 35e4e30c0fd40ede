// The program: start-up in the order every station follows, then the main
// window after a login.
#include "services/atualizacao_programa.h"
#include "services/erros.h"
#include "frames/formularios.h"
#include "services/globais.h"
#include "services/inicializacao.h"
#include "services/modo_atualizacao.h"
#include "app/uSplash.h"
#include "app/ukelmaris.h"
#include "services/udm.h"
#include "admin/uconfig_comercio.h"
#include "admin/uparsis.h"
#include "admin/urel_mapa_historico_sistema.h"
#include "admin/uprivilegio_acesso.h"
#include "admin/ucad_usuario_sistema.h"
#include "frames/usenha.h"
#include "hr/ucad_departamento.h"
#include "maintenance/umodo_atualizacao.h"
#include "maintenance/usenha_suporte.h"
#include "costing/telas_costing.h"
#include "fiscal_tables/cadastros_fiscais.h"
#include "fiscal_tables/tabelas_fiscais.h"
#include "fiscal_tables/cadastros_icms.h"
#include "parties/telas_parties.h"
#include "products/telas_products.h"
#include "materials/telas_materials.h"
#include "treasury/telas_treasury.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

#include <QCoreApplication>

namespace {

bool pedirSenhaSuporte()
{
    Tfrmsenha_suporte senha;
    ui::dialogService().execDialog(senha);
    return ResultadoSenha == ResultadoSenhaOk;
}

void criarDataModule()
{
    try {
        new Tdm(); // becomes dm; a failed connection leaves dm empty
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

    if (!VerificarFormatoData())
        return 0;
    ConfigurarAplicacao();
    if (!LerConfiguracaoIni())
        return 0;

    InstalarFinalizacaoSistema();
    InstalarTelasModoAtualizacao();
    SolicitarSenhaSuporte = pedirSenhaSuporte;
    DefinirAcoesErroFatal({[] {
                               if (dm)
                                   dm->Interbase.detach();
                           },
                           [] { FinalizarSistema(false); }, {}});
    RegistrarTelasRelatoriosSistema();
    RegistrarTelasTabelasFiscais();
    RegistrarCadastrosIcms();
    RegistrarCadastrosFiscais();
    RegistrarTelaConfiguracao();
    RegistrarTelasParametros();
    RegistrarTelasParties();
    RegistrarTelasProducts();
    RegistrarTelasMaterials();
    RegistrarTelasTreasury();
    RegistrarTelasCosting();
    RegistrarTelasPrivilegios();
    RegistrarTelasRH();
    RegistrarTelasCadastroSistema();

    if (!VerificarAtualizacao())
        return 0;
    criarDataModule();

    Tfrmkelmaris principal;
    if (!dm || !dm->Interbase.isAttached() || !EfetuarLogin()) {
        delete dm;
        return 0;
    }
    principal.showMaximized();
    principal.IniciarCanalMensagens();
    const int resultado = app.exec();
    delete dm;
    return resultado;
}
