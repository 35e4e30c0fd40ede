#include "materials/ucons_subfamilia_materia_prima.h"

namespace {

TextosConsultaFilhos textosSubfamiliasMaterial()
{
    TextosConsultaFilhos t;
    t.titulo = QStringLiteral("Consulta das Subfamílias da Matéria - Prima...");
    t.tabela = QStringLiteral("SUBFAMILIA_MATERIA_PRIMA");
    t.tabelaPai = QStringLiteral("FAMILIA_MATERIA_PRIMA");
    t.colunaPai = QStringLiteral("FAMILIA");
    t.tituloCodigo = QStringLiteral("Subfamília");
    t.tituloDescricao = QStringLiteral("Descrição da Subfamília da Matéria - Prima");
    t.tituloPai = QStringLiteral("Família");
    t.tituloDescricaoPai = QStringLiteral("Descrição da Família da Matéria - Prima");
    t.caixas = {QStringLiteral("Ordenar pela SubFamília ( F1 )"),
                QStringLiteral("Ordenar pela Descrição da SubFamília ( F2 )"),
                QStringLiteral("Ordenar pela Família ( F3 )"), QStringLiteral("Ordenar pela Descrição da Família ( F4 )")};
    return t;
}

} // namespace

Tfrmcons_subfamilia_materia_prima::Tfrmcons_subfamilia_materia_prima(QWidget* parent)
    : TfrmConsultaFilhos(QStringLiteral("frmcons_subfamilia_materia_prima"), textosSubfamiliasMaterial(), parent)
{
}
