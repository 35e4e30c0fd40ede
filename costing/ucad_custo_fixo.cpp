#include "costing/ucad_custo_fixo.h"

#include "costing/calculo_custos.h"
#include "services/mensagens.h"

namespace {

DeclaracaoCadastro declaracaoCustoFixo()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("CUSTO_FIXO");
    d.rotuloDescricao = QStringLiteral("Descrição do Custo Fixo");
    d.classeConsulta = QStringLiteral("Tfrmcons_custo_fixo");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_CUSTO_FIXO");
    d.campos = {QStringLiteral("DESCRICAO"), QStringLiteral("VALOR"), QStringLiteral("PREVISAO_VENDA_UNITARIA"),
                QStringLiteral("CUSTO_UNITARIO_PRODUTO")};
    d.usoRegistro = [](db::Transaction& tr, const QVariant& codigo) {
        return TabelasQueUsam(tr, {{QStringLiteral("IT_PLANILHA_CUSTO_FIXO"), QStringLiteral("CUSTO_FIXO")}}, codigo);
    };
    return d;
}

ui::DataLineEdit* valor(ui::DataLineEdit* e)
{
    e->setDisplayFormat(QStringLiteral("0.00"));
    e->setEditFormat(QStringLiteral("0.00"));
    return e;
}

} // namespace

Tfrmcad_custo_fixo::Tfrmcad_custo_fixo(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_custo_fixo"), QStringLiteral("Cadastro do Custo Fixo..."),
                       declaracaoCustoFixo(), parent)
{
    edtdescricao->setMaximumLength(50);
    edtvalor = valor(adicionarTexto(QStringLiteral("Custo Mensal"), QStringLiteral("VALOR"), ui::CharCase::Normal));
    edtprevisao_venda_unitaria = valor(
        adicionarTexto(QStringLiteral("Previsão Venda"), QStringLiteral("PREVISAO_VENDA_UNITARIA"), ui::CharCase::Normal));
    edtcusto_unitario_produto = valor(
        adicionarTexto(QStringLiteral("Custo Unitário"), QStringLiteral("CUSTO_UNITARIO_PRODUTO"), ui::CharCase::Normal));
    // Leaving either value works the unit cost out again; a typed unit cost
    // stands until then.
    connect(edtvalor, &ui::DataLineEdit::left, this, &Tfrmcad_custo_fixo::CalcularCustoUnitario);
    connect(edtprevisao_venda_unitaria, &ui::DataLineEdit::left, this, &Tfrmcad_custo_fixo::CalcularCustoUnitario);
    montar();
}

void Tfrmcad_custo_fixo::CalcularCustoUnitario()
{
    if (!query1->isEditing())
        return;
    // What is typed counts, even before the field hands it over.
    edtvalor->store();
    edtprevisao_venda_unitaria->store();
    const double v = query1->field(QStringLiteral("VALOR")).asDouble();
    const auto& previsao = query1->field(QStringLiteral("PREVISAO_VENDA_UNITARIA"));
    query1->field(QStringLiteral("CUSTO_UNITARIO_PRODUTO"))
        .setDouble(custos::CustoUnitarioProduto(v, previsao.asDouble()));
}

void Tfrmcad_custo_fixo::antesGravar()
{
    const auto& v = query1->field(QStringLiteral("VALOR"));
    const auto& previsao = query1->field(QStringLiteral("PREVISAO_VENDA_UNITARIA"));
    // The pool is kept, but it adds nothing per unit to a sheet.
    if (!v.isNull() && v.asDouble() > 0 && (previsao.isNull() || previsao.asDouble() <= 0))
        MensagemAtencao(QStringLiteral("Previsão de Venda não informada: o Custo Unitário deste Custo Fixo fica 0."));
}

Tfrmcons_custo_fixo::Tfrmcons_custo_fixo(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_custo_fixo"), [] {
          DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("CUSTO_FIXO"));
          d.titulo = QStringLiteral("Consulta dos Custos Fixos...");
          d.colunas[1].titulo = QStringLiteral("Descrição do Custo Fixo");
          return d;
      }(), parent)
{
}
