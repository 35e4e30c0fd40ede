#include "products/ucons_subgrupo_grupo_produto.h"

namespace {

TextosConsultaFilhos textosSubgruposProduto()
{
    TextosConsultaFilhos t;
    t.titulo = QStringLiteral("Consulta dos Subgrupos dos Produtos...");
    t.tabela = QStringLiteral("SUBGRUPO_PRODUTO");
    t.tabelaPai = QStringLiteral("GRUPO_PRODUTO");
    t.colunaPai = QStringLiteral("GRUPO");
    t.tituloCodigo = QStringLiteral("Subgrupo");
    t.tituloDescricao = QStringLiteral("Descrição do Subgrupo do Produto");
    t.tituloPai = QStringLiteral("Grupo");
    t.tituloDescricaoPai = QStringLiteral("Descrição do Grupo do Produto");
    t.caixas = {QStringLiteral("Ordenar pelo SubGrupo ( F1 )"), QStringLiteral("Ordenar pela Descrição do SubGrupo ( F2 )"),
                QStringLiteral("Ordenar pelo Grupo ( F3 )"), QStringLiteral("Ordenar pela Descrição do Grupo ( F4 )")};
    return t;
}

} // namespace

Tfrmcons_subgrupo_grupo_produto::Tfrmcons_subgrupo_grupo_produto(QWidget* parent)
    : TfrmConsultaFilhos(QStringLiteral("frmcons_subgrupo_grupo_produto"), textosSubgruposProduto(), parent)
{
}
