#include "fiscal_tables/ucad_observacao_lancamento_fiscal.h"

namespace {

DeclaracaoCadastro declaracaoObservacao()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("OBSERVACAO_LANCAMENTO_FISCAL");
    d.codigoZeroValido = true;
    d.classeConsulta = QStringLiteral("Tfrmcons_observacao_lancamento_fiscal");
    d.textoPesquisaDescricao = false;
    d.campos = {QStringLiteral("DESCRICAO"), QStringLiteral("INATIVO")};
    return d;
}

} // namespace

Tfrmcad_observacao_lancamento_fiscal::Tfrmcad_observacao_lancamento_fiscal(QWidget* parent)
    : TfrmCadastroFiscal(QStringLiteral("frmcad_observacao_lancamento_fiscal"),
                         QStringLiteral("Cadastro da Observação do Lançamento Fiscal"), declaracaoObservacao(), parent)
{
    const QString rotulo = QStringLiteral("Descrição da Observação do Lançamento Fiscal");
    medescricao = adicionarMemoMaiusculo(rotulo, QStringLiteral("DESCRICAO"), {true, false});
    exigirTexto(medescricao, rotulo, QStringLiteral("DESCRICAO"));
    adicionarInativo();
}

QString Tfrmcad_observacao_lancamento_fiscal::referenciaLog(const QVariant& codigo) const
{
    return QStringLiteral(" ( ") + codigo.toString() + QStringLiteral(" )");
}
