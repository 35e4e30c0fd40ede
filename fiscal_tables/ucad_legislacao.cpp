#include "fiscal_tables/ucad_legislacao.h"

namespace {

DeclaracaoCadastro declaracaoLegislacao()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("LEGISLACAO");
    d.rotuloDescricao = QStringLiteral("Descrição da Legislação");
    d.classeConsulta = QStringLiteral("Tfrmcons_legislacao");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_LEGISLACAO");
    d.campos = {QStringLiteral("DESCRICAO"), QStringLiteral("TIPO_LANCAMENTO"), QStringLiteral("OBSERVACAO"),
                QStringLiteral("INATIVO")};
    return d;
}

} // namespace

Tfrmcad_legislacao::Tfrmcad_legislacao(QWidget* parent)
    : TfrmCadastroFiscal(QStringLiteral("frmcad_legislacao"), QStringLiteral("Cadastro de Legislação..."),
                         declaracaoLegislacao(), parent)
{
    cbtipo_lancamento = new ui::DataComboBox(this);
    cbtipo_lancamento->setObjectName(QStringLiteral("cbtipo_lancamento"));
    cbtipo_lancamento->setTextItems({QStringLiteral("Compra"), QStringLiteral("Venda")});
    cbtipo_lancamento->bind(dsquery, QStringLiteral("TIPO_LANCAMENTO"));
    adicionarCampo(QStringLiteral("Tipo do Lacto"), cbtipo_lancamento);
    padrao(QStringLiteral("TIPO_LANCAMENTO"), QStringLiteral("Compra"));
    const QString rotulo = QStringLiteral("Detalhamento da Legislação");
    meobservacao = adicionarMemoMaiusculo(rotulo, QStringLiteral("OBSERVACAO"), {true, true});
    exigirTexto(meobservacao, rotulo, QStringLiteral("OBSERVACAO"));
    adicionarInativo();
}
