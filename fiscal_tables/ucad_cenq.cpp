#include "fiscal_tables/ucad_cenq.h"

namespace {

DeclaracaoCadastro declaracaoCenq()
{
    DeclaracaoCadastro d = DeclaracaoCadastroTextoLongo(QStringLiteral("CENQ"), QStringLiteral("Tfrmcons_cenq"),
                                                        QStringLiteral("IDXDESCRICAO_CENQ"), 3);
    d.campos = {QStringLiteral("GRUPO_CST"), QStringLiteral("DESCRICAO"), QStringLiteral("INATIVO")};
    return d;
}

} // namespace

Tfrmcad_cenq::Tfrmcad_cenq(QWidget* parent)
    : TfrmCadastroFiscal(QStringLiteral("frmcad_cenq"), QStringLiteral("Cadastro do Enquadramento do IPI ( CENQ )"),
                         declaracaoCenq(), parent)
{
    lbCadastro->setText(QStringLiteral("Código CENQ"));
    cbgrupo_cst = new ui::DataComboBox(this);
    cbgrupo_cst->setObjectName(QStringLiteral("cbgrupo_cst"));
    cbgrupo_cst->setTextItems({QStringLiteral("IMUNIDADE"), QStringLiteral("SUSPENSÃO"), QStringLiteral("ISENÇÃO"),
                               QStringLiteral("REDUÇÃO"), QStringLiteral("OUTROS")});
    cbgrupo_cst->bind(dsquery, QStringLiteral("GRUPO_CST"));
    adicionarCampo(QStringLiteral("Grupo CST"), cbgrupo_cst);
    padrao(QStringLiteral("GRUPO_CST"), QStringLiteral("OUTROS"));
    const QString rotulo = QStringLiteral("Descrição do Cadastro do Enquadramento do IPI");
    medescricao = adicionarMemoMaiusculo(rotulo, QStringLiteral("DESCRICAO"), {false, true});
    exigirTexto(medescricao, rotulo, QStringLiteral("DESCRICAO"));
    adicionarInativo();
}
