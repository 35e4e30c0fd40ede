#include "app/criar_data_module.h"

#include "app/instalacao.h"
#include "platform/db/client_config.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"

bool CriarDataModule()
{
    try {
        new Tdm(); // becomes dm; a failed connection leaves dm empty
        // The engine's own settings could not be written: the station runs on
        // its defaults, and another process of it may fail to open the data.
        if (const QString problema = db::clientEnvironmentProblem(); !problema.isEmpty())
            MensagemAtencao(problema);
        AtualizarCadastrosSistema(dm->Interbase);
        dm->AbrirParametrosEmpresa();
        VersaoSistema = ParsisEmpresaAtual().texto(parsis::Coluna::VERSAO);
        dm->trgeral->ensureActive();
    } catch (const std::exception& e) {
        // Told, and nothing more: the start-up goes on to the login, which
        // meets the failed connection and lets the user try again or leave.
        GravarLogErro(QString::fromUtf8(e.what()));
        if (const TraducaoErro traducao = TraduzirExcecao(e); traducao.mostrar)
            MensagemAtencao(traducao.mensagem);
    }
    return dm && dm->Interbase.isAttached();
}
