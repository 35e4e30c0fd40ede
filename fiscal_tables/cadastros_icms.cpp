#include "fiscal_tables/cadastros_icms.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "fiscal_tables/ucad_aliquota_estado.h"
#include "fiscal_tables/ucad_cest.h"
#include "fiscal_tables/ucad_classificacao_fiscal.h"
#include "fiscal_tables/ucad_motivo_desoneracao_icms.h"
#include "fiscal_tables/ucad_natureza_operacao.h"
#include "platform/db/query.h"


QString PesquisarCodigoGrade(const QString& tituloTela, const QString& classe, const QString& indiceNome,
                             int tamanhoMaximo)
{
    PedidoPesquisa pedido;
    pedido.indiceNome = indiceNome;
    pedido.modo = QStringLiteral("n");
    RespostaPesquisa resposta;
    {
        RestaurarTelaAtiva restaurar{tituloTela};
        resposta = Pesquisar(pedido, [classe] { AbrirFormulario(classe, nullptr, true); });
    }
    IndicePesquisaNome.clear();
    const QString codigo = resposta.texto.trimmed();
    return codigo.size() <= tamanhoMaximo ? codigo : QString();
}

bool PositivoInformado(const db::Field& campo)
{
    return !campo.isNull() && campo.asDouble() > 0;
}

void RegistrarCadastrosIcms()
{
    RegistrarFormulario<Tfrmcad_classificacao_fiscal>("Tfrmcad_classificacao_fiscal");
    RegistrarFormulario<Tfrmcad_cest>("Tfrmcad_cest");
    RegistrarFormulario<Tfrmcad_aliquota_estado>("Tfrmcad_aliquota_estado");
    RegistrarFormulario<Tfrmcad_natureza_operacao>("Tfrmcad_natureza_operacao");
    RegistrarFormulario<Tfrmcad_motivo_desoneracao_icms>("Tfrmcad_motivo_desoneracao_icms");
}
