#include "products/ucad_estrutura_produto.h"

TfrmCadastroEstrutura::TfrmCadastroEstrutura(const MembroClassificacao& membro, QWidget* parent)
    : TfrmCadastroClassificacao(membro, parent)
{
    // Descriptions are stored as typed.
    edtdescricao->setCharCase(ui::CharCase::Normal);
    cbtipo = adicionarLista(QStringLiteral("Tipo"), QStringLiteral("TIPO"),
                            {QStringLiteral("Analítico"), QStringLiteral("Sintético")});
    adicionarInativo();
}

Tfrmcad_estrutura_produto::Tfrmcad_estrutura_produto(QWidget* parent)
    : TfrmCadastroEstrutura(MembroClassificacaoProdutos("Tfrmcad_estrutura_produto"), parent)
{
}
