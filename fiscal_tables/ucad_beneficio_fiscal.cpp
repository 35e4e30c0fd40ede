#include "fiscal_tables/ucad_beneficio_fiscal.h"

namespace {

// The reserved row stays active.
const QString codigoReservado = QStringLiteral("99.999.99");

DeclaracaoCadastro declaracaoBeneficio()
{
    DeclaracaoCadastro d = DeclaracaoCadastroTextoLongo(QStringLiteral("BENEFICIO_FISCAL"),
                                                        QStringLiteral("Tfrmcons_beneficio_fiscal"),
                                                        QStringLiteral("IDXDESCRICAO_BENEFICIO_FISCAL"), 10);
    d.campos = {QStringLiteral("DESCRICAO"), QStringLiteral("INATIVO")};
    return d;
}

} // namespace

Tfrmcad_beneficio_fiscal::Tfrmcad_beneficio_fiscal(QWidget* parent)
    : TfrmCadastroFiscal(QStringLiteral("frmcad_beneficio_fiscal"), QStringLiteral("Cadastro do Benefício Fiscal"),
                         declaracaoBeneficio(), parent)
{
    const QString rotulo = QStringLiteral("Descrição do Benefício Fiscal");
    medescricao = adicionarMemoMaiusculo(rotulo, QStringLiteral("DESCRICAO"), {false, true});
    exigirTexto(medescricao, rotulo, QStringLiteral("DESCRICAO"));
    adicionarInativo();
}

void Tfrmcad_beneficio_fiscal::registroCarregado()
{
    if (!cbinativo)
        return;
    cbinativo->setEnabled(query1->state() == db::DatasetState::Insert ||
                          query1->field(QStringLiteral("CADASTRO")).asString().trimmed() != codigoReservado);
}
