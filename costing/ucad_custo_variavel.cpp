#include "costing/ucad_custo_variavel.h"

#include "costing/calculo_custos.h"

namespace {

DeclaracaoCadastro declaracaoCustoVariavel()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("CUSTO_VARIAVEL");
    d.rotuloDescricao = QStringLiteral("Descrição do Custo Variável");
    d.classeConsulta = QStringLiteral("Tfrmcons_custo_variavel");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_CUSTO_VARIAVEL");
    d.campos = {QStringLiteral("DESCRICAO"), QStringLiteral("PERCENTUAL"), QStringLiteral("UTILIZA_PONTO_EQUILIBRIO"),
                QStringLiteral("UTILIZA_PLANILHA_CUSTO_PRODUTO")};
    d.padroes = {{QStringLiteral("UTILIZA_PONTO_EQUILIBRIO"), QStringLiteral("1")},
                 {QStringLiteral("UTILIZA_PLANILHA_CUSTO_PRODUTO"), QStringLiteral("1")}};
    // A cost still on the lines of a product cost sheet stays.
    d.usoRegistro = [](db::Transaction& tr, const QVariant& codigo) {
        return TabelasQueUsam(
            tr, {{QStringLiteral("IT_PLANILHA_CUSTO_VARIAVEL"), QStringLiteral("CUSTO_VARIAVEL")}}, codigo);
    };
    return d;
}

} // namespace

Tfrmcad_custo_variavel::Tfrmcad_custo_variavel(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_custo_variavel"), QStringLiteral("Cadastro dos Custos Variáveis..."),
                       declaracaoCustoVariavel(), parent)
{
    edtdescricao->setMaximumLength(50);
    edtpercentual = adicionarTexto(QStringLiteral("Percentual"), QStringLiteral("PERCENTUAL"), ui::CharCase::Normal);
    edtpercentual->setDisplayFormat(QStringLiteral("0.00"));
    edtpercentual->setEditFormat(QStringLiteral("0.00"));
    cbutiliza_ponto_equilibrio =
        adicionarMarcador(QStringLiteral("Utiliza no Ponto de Equilíbrio"), QStringLiteral("UTILIZA_PONTO_EQUILIBRIO"));
    cbutiliza_planilha_custo_produto = adicionarMarcador(QStringLiteral("Utiliza na Planilha de Custo do Produto"),
                                                         QStringLiteral("UTILIZA_PLANILHA_CUSTO_PRODUTO"));
    montar();
}

Tfrmcons_custo_variavel::Tfrmcons_custo_variavel(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_custo_variavel"), [] {
          DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("CUSTO_VARIAVEL"));
          d.titulo = QStringLiteral("Consulta dos Custos Variáveis...");
          d.colunas[1].titulo = QStringLiteral("Descrição do Custo Variável");
          return d;
      }(), parent)
{
}
