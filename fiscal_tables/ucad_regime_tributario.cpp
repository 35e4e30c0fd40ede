/*
 * Declares the registration screen of REGIME_TRIBUTARIO on top of TfrmCadastroFiscal, which gets
 * its table, texts, lookup and index from declaracaoRegime.
 */
#include "fiscal_tables/ucad_regime_tributario.h"

#include <QToolButton>

namespace {

DeclaracaoCadastro declaracaoRegime()
{
    DeclaracaoCadastro d = DeclaracaoCadastroGlobal(
        QStringLiteral("REGIME_TRIBUTARIO"), QStringLiteral("Descrição do Regime Tributário"),
        QStringLiteral("Tfrmcons_regime_tributario"), QStringLiteral("IDXREGIME_TRIBUTARIO"));
    // Zero is a real code here and must not be taken for an empty field.
    d.codigoZeroValido = true;
    return d;
}

} // namespace

Tfrmcad_regime_tributario::Tfrmcad_regime_tributario(QWidget* parent)
    : TfrmCadastroFiscal(QStringLiteral("frmcad_regime_tributario"), QStringLiteral("Cadastro do Regime Tributário"),
                         declaracaoRegime(), parent)
{
    btnProcurar->setToolTip(QStringLiteral("Vai para o registro mais próximo"));
    adicionarInativo();
}
