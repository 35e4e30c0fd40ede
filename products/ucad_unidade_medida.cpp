#include "products/ucad_unidade_medida.h"

Tfrmcad_unidade_medida::Tfrmcad_unidade_medida(QWidget* parent)
    : TfrmCadastroClassificacao(MembroClassificacaoProdutos("Tfrmcad_unidade_medida"), parent)
{
    edtfator_conversao = adicionarNumero(QStringLiteral("Fator Conversão"), QStringLiteral("FATOR_CONVERSAO"),
                                         QStringLiteral(",0.0000"));
    adicionarInativo();
    cbpermite_quantidade_fracionado =
        adicionarMarcador(QStringLiteral("Permite Efetuar Compras e Vendas com Quantidade Fracionária"),
                          QStringLiteral("PERMITE_QUANTIDADE_FRACIONADO"));
    cbpermite_quantidade_fracionado->setObjectName(QStringLiteral("cbpermite_quantidade_fracionado"));
}
