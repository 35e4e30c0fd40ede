#include "products/ucad_subgrupo_produto.h"
#include <QPushButton>

Tfrmcad_subgrupo_produto::Tfrmcad_subgrupo_produto(QWidget* parent)
    : TfrmCadastroClassificacao(MembroClassificacaoProdutos("Tfrmcad_subgrupo_produto"), parent)
{
    edtproducao_diaria =
        adicionarNumero(QStringLiteral("Produção Diária"), QStringLiteral("PRODUCAO_DIARIA"), QStringLiteral(",0.000"));
    cbtipo_producao_diaria = adicionarLista(QStringLiteral("Produção Diária por"), QStringLiteral("TIPO_PRODUCAO_DIARIA"),
                                            {QString(), QStringLiteral("Quantidade"), QStringLiteral("Volume")});
    cbcompensado = adicionarMarcador(QStringLiteral("Compensado"), QStringLiteral("COMPENSADO"));
    cbcompensado->setObjectName(QStringLiteral("cbcompensado"));
}

void Tfrmcad_subgrupo_produto::prepararTela()
{
    // The box comes after the buttons, as the last control.
    setTabOrder(btnSair, cbcompensado);
}
