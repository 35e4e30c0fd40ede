#include "materials/ucons_subgrupo_grupo_materia_prima.h"

namespace {

TextosConsultaFilhos textosSubgruposMaterial()
{
    TextosConsultaFilhos t;
    t.titulo = QStringLiteral("Consulta dos Subgrupos da Matéria - Prima...");
    t.tabela = QStringLiteral("SUBGRUPO_MATERIA_PRIMA");
    t.tabelaPai = QStringLiteral("GRUPO_MATERIA_PRIMA");
    t.colunaPai = QStringLiteral("GRUPO");
    t.tituloCodigo = QStringLiteral("Subgrupo");
    t.tituloDescricao = QStringLiteral("Descrição do Subgrupo da Matéria - Prima");
    t.tituloPai = QStringLiteral("Grupo");
    t.tituloDescricaoPai = QStringLiteral("Descrição do Grupo da Matéria - Prima");
    t.caixas = {QStringLiteral("Ordenar pelo SubGrupo ( F1 )"), QStringLiteral("Ordenar pela Descrição do SubGrupo ( F2 )"),
                QStringLiteral("Ordenar pelo Grupo ( F3 )"), QStringLiteral("Ordenar pela Descrição do Grupo ( F4 )")};
    return t;
}

} // namespace

Tfrmcons_subgrupo_grupo_materia_prima::Tfrmcons_subgrupo_grupo_materia_prima(QWidget* parent)
    : TfrmConsultaFilhos(QStringLiteral("frmcons_subgrupo_grupo_materia_prima"), textosSubgruposMaterial(), parent)
{
}
