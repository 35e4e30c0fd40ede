/*
 * Lists the structures of the current company whose code lies between two typed codes, in code
 * order. The constructor builds the screen: the code range, a graphic and a character layout, and
 * the closing of the window after output. When the report runs, montarConsulta turns the range
 * into a query, and the fields placed by montarLayout read its columns by name, so a column
 * renamed in one must be renamed in the other.
 */
#include "reports/stock_production/urel_mapa_estrutura_materia_prima.h"

#include "frames/relatorio_filtros.h"
#include "materials/estrutura_materia_prima_codigo.h"
#include "services/globais.h"

#include <QLineEdit>

Tfrmrel_mapa_estrutura_materia_prima::Tfrmrel_mapa_estrutura_materia_prima(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_estrutura_materia_prima"),
                     QStringLiteral("Mapa da Estrutura dos Materiais..."), pai)
{
    estrutura = adicionarFaixaCodigosTexto(
        QStringLiteral("estrutura"), QStringLiteral("descricao_estrutura"), cadastros::estruturaMateriaPrima(),
        MascaraEstruturaMateriaPrima, TamanhoChaveEstruturaMateriaPrima,
        {QStringLiteral("Estrutura Inicial"), QStringLiteral("Estrutura Final")},
        {QStringLiteral("Descrição da Estrutura Inicial dos Materiais"),
         QStringLiteral("Descrição da Estrutura Final dos Materiais")},
        QStringLiteral("0"), QStringLiteral("999999999"));
    montarLayout(adicionarLayout(QStringLiteral("qr_windows")));
    montarLayout(adicionarLayout(QStringLiteral("qr_dos"), true));
    definirAposSaida(AposSaida::FecharTela);
    concluirMontagem();
}

QString Tfrmrel_mapa_estrutura_materia_prima::montarTitulo()
{
    return QStringLiteral("Mapa da Estrutura dos Materiais");
}

void Tfrmrel_mapa_estrutura_materia_prima::montarConsulta(SqlRelatorio& sql)
{
    // The bounds as typed: an upper-level final code ends the list at itself.
    sql << QStringLiteral("SELECT CADASTRO, DESCRICAO, TIPO")
        << QStringLiteral("FROM ESTRUTURA_MATERIA_PRIMA")
        << QStringLiteral("WHERE EMPRESA = :EMPRESA AND CADASTRO BETWEEN :CADASTRO_INICIAL AND :CADASTRO_FINAL")
        << QStringLiteral("ORDER BY CADASTRO");
    // The codes compare as text and both ends are included: from 1 to 2, code 101 is listed, but
    // 201 is not, since it sorts after 2. Bounds typed in reverse order give an empty list.
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    sql.parametro(QStringLiteral("CADASTRO_INICIAL"), estrutura.inicial->texto());
    sql.parametro(QStringLiteral("CADASTRO_FINAL"), estrutura.final->texto());
}

void Tfrmrel_mapa_estrutura_materia_prima::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    MontarCabecalhoPadrao(l);
    // Positions are characters and lines here and px() units in the other branch. The code fills
    // columns 0 to 13, and the description starts at 15, which leaves one blank between them.
    if (lr.texto) {
        l.columnHeader.height = 2;
        l.columnHeader.addLabel({0, 0, 14, 1}, QStringLiteral("Código"));
        l.columnHeader.addLabel({15, 0, 60, 1}, QStringLiteral("Descrição da Estrutura do Material"));
        MontarRegraRelatorio(l, l.columnHeader, 1, true);
        l.detail.height = 1;
        l.detail.addField({0, 0, 14, 1}, QStringLiteral("CADASTRO"));
        l.detail.addField({15, 0, 60, 1}, QStringLiteral("DESCRICAO"));
    } else {
        l.font = report::defaultFont(8);
        const double linha = px(14);
        l.columnHeader.height = linha + px(3);
        l.columnHeader.addLabel({0, 0, px(90), linha}, QStringLiteral("Código")).setBold();
        l.columnHeader.addLabel({px(100), 0, px(500), linha}, QStringLiteral("Descrição da Estrutura do Material"))
            .setBold();
        l.columnHeader.addLine(linha + px(1));
        l.detail.height = linha;
        // A fixed-width font lets codes of different lengths be compared digit under digit down
        // the page.
        l.detail.addField({0, 0, px(90), linha}, QStringLiteral("CADASTRO")).setFont(report::monospaceFont(8));
        l.detail.addField({px(100), 0, px(500), linha}, QStringLiteral("DESCRICAO"));
    }
    MontarRodapePadrao(l);
}
