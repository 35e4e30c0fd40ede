/*
 * Lists the sales representatives of a range of states as blocks of labelled lines, with a count
 * per state and a general one. The constructor creates the filters and the layout; the query then
 * reads the state bounds and the two check boxes. Query and layout depend on each other in two
 * ways: the layout finds its fields by the RV_ and AE_ aliases, and its state group needs rows
 * that arrive sorted by state, which both sort orders provide.
 */
#include "reports/sales_orders/urel_mapa_representante_venda.h"

#include "frames/maiusculas_digitadas.h"
#include "services/globais.h"

#include <QCheckBox>
#include <QLineEdit>

Tfrmrel_mapa_representante_venda::Tfrmrel_mapa_representante_venda(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_representante_venda"),
                     QStringLiteral("Mapa dos Representantes de Venda..."), pai)
{
    estado = adicionarFaixaCodigosTexto(
        QStringLiteral("estado"), QStringLiteral("nome_estado"), cadastros::aliquotaEstado(), QString(), 2,
        {QStringLiteral("Estado Inicial"), QStringLiteral("Estado Final")},
        {QStringLiteral("Nome do Estado Inicial"), QStringLiteral("Nome do Estado Final")}, QStringLiteral("A"),
        QStringLiteral("Z"));
    MaiusculasDigitadas::instalar(estado.inicial->edit);
    MaiusculasDigitadas::instalar(estado.final->edit);
    cbinativo = adicionarCaixa(QStringLiteral("cbinativo"), QStringLiteral("Listar os Inativos"), false);
    cbordem = adicionarCaixa(QStringLiteral("cbordem"), QStringLiteral("Ordenar pela Ordem Alfabética"), true);
    montarLayout(adicionarLayout(QStringLiteral("qr_windows")));
    definirTextoNoDestino(false);
    definirAposSaida(AposSaida::FecharTela);
    concluirMontagem();
}

QString Tfrmrel_mapa_representante_venda::montarTitulo()
{
    return QStringLiteral("Mapa dos Representantes de Venda");
}

// The state bounds are compared as text with both ends included, so RS to SP also brings SC, equal
// bounds select one state, and a reversed range selects nothing. A state without a row in
// ALIQUOTA_ESTADO still appears, only without its name, because of the outer join.
void Tfrmrel_mapa_representante_venda::montarConsulta(SqlRelatorio& sql)
{
    // Shared by GROUP BY and by the non-alphabetical ORDER BY. A column added to the SELECT has to
    // be added here too, since grouping requires each selected column that is not aggregated.
    const QString colunas = QStringLiteral(
        "RV.ESTADO, AE.NOME, RV.CADASTRO, RV.NOME, RV.CONTATO, RV.ENDERECO, RV.BAIRRO, RV.CEP, RV.CIDADE, RV.FONE, "
        "RV.CELULAR, RV.EMAIL, RV.CNPJ_CPF, RV.IE_RG, RV.RAMO_ATIVIDADE, RV.REGIAO");
    sql << QStringLiteral("SELECT RV.ESTADO RV_ESTADO, AE.NOME AE_NOME_ESTADO, RV.CADASTRO RV_CADASTRO, RV.NOME RV_NOME, "
                          "RV.CONTATO RV_CONTATO, RV.ENDERECO RV_ENDERECO, RV.BAIRRO RV_BAIRRO, RV.CEP RV_CEP, "
                          "RV.CIDADE RV_CIDADE, RV.FONE RV_FONE, RV.CELULAR RV_CELULAR, RV.EMAIL RV_EMAIL, "
                          "RV.CNPJ_CPF RV_CNPJ_CPF, RV.IE_RG RV_IE_RG, RV.RAMO_ATIVIDADE RV_RAMO_ATIVIDADE, "
                          "RV.REGIAO RV_REGIAO")
        << QStringLiteral("FROM REPRESENTANTE_VENDA RV")
        << QStringLiteral("LEFT OUTER JOIN ALIQUOTA_ESTADO AE ON AE.EMPRESA = RV.EMPRESA AND AE.ESTADO = RV.ESTADO")
        << QStringLiteral("WHERE RV.EMPRESA = :EMPRESA AND RV.ESTADO BETWEEN :ESTADO_INICIAL AND :ESTADO_FINAL");
    // COALESCE is needed because a null INATIVO compared with <> gives unknown, and WHERE would
    // drop that row. With the box checked no condition is added, so active and inactive
    // representatives are listed together.
    if (!cbinativo->isChecked())
        sql << QStringLiteral("AND COALESCE(RV.INATIVO, '') <> '2'"); // an empty flag is active
    // Nothing is aggregated, so the grouping only merges identical rows. The representative code
    // is among the columns, which keeps two representatives with the same name apart.
    sql << QStringLiteral("GROUP BY ") + colunas;
    // Without the alphabetical order the rows come as grouped: state,
    // state name, representative code; say so rather than rely on it.
    sql << (cbordem->isChecked()
                ? QStringLiteral("ORDER BY RV.ESTADO, AE.NOME, RV.NOME, RV.CADASTRO, RV.CONTATO, RV.ENDERECO, "
                                 "RV.BAIRRO, RV.CEP, RV.CIDADE, RV.FONE, RV.CELULAR, RV.EMAIL, RV.CNPJ_CPF, RV.IE_RG, "
                                 "RV.RAMO_ATIVIDADE, RV.REGIAO")
                : QStringLiteral("ORDER BY ") + colunas);
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    sql.parametro(QStringLiteral("ESTADO_INICIAL"), estado.inicial->edit->text());
    sql.parametro(QStringLiteral("ESTADO_FINAL"), estado.final->edit->text());
}

void Tfrmrel_mapa_representante_venda::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    const double h = px(14);

    // The group follows changes in RV_ESTADO from row to row, so rows not sorted by state first
    // would repeat headers and split the counts.
    auto& g = l.addGroup(QStringLiteral("estado"), QStringList{QStringLiteral("RV_ESTADO")});
    g.header.height = h + px(4);
    g.header.addLine(px(1));
    g.header.addField({0, px(4), px(30), h}, QStringLiteral("RV_ESTADO"), QString(), Qt::AlignRight)
        .setBold()
        .setPointSize(8);
    g.header.addLabel({px(32), px(4), px(14), h}, QStringLiteral(" - ")).setBold().setPointSize(8);
    g.header.addField({px(48), px(4), px(300), h}, QStringLiteral("AE_NOME_ESTADO")).setBold().setPointSize(8);

    // One block of ten lines per representative.
    const struct {
        // The right-hand pair is either filled in both members or null in both; the loop tests
        // only the label.
        const char* rotulo;
        const char* campo;
        const char* rotuloDireita;
        const char* campoDireita;
    } linhas[] = {{"Nome...........:", "RV_NOME", nullptr, nullptr},
                  {"Contato........:", "RV_CONTATO", nullptr, nullptr},
                  {"Endereço.....:", "RV_ENDERECO", nullptr, nullptr},
                  {"Bairro..........:", "RV_BAIRRO", nullptr, nullptr},
                  {"C.E.P...........:", "RV_CEP", "Cidade..:", "RV_CIDADE"},
                  {"Fone............:", "RV_FONE", "Celular..:", "RV_CELULAR"},
                  {"Email...........:", "RV_EMAIL", nullptr, nullptr},
                  {"CNPJ...........:", "RV_CNPJ_CPF", "Insc. Estadual..:", "RV_IE_RG"},
                  {"Segmento....:", "RV_RAMO_ATIVIDADE", nullptr, nullptr},
                  {"Região.........:", "RV_REGIAO", nullptr, nullptr}};
    double y = px(3);
    for (const auto& li : linhas) {
        l.detail.addLabel({px(10), y, px(70), h}, QString::fromUtf8(li.rotulo)).setBold();
        double x = px(82);
        // Comparing doubles for equality works here because y still holds the very value it was
        // given before the loop. Only this first line carries the code, in 82 to 122 px, which
        // pushes the name to 128; the other values start at 82.
        if (y == px(3)) {
            l.detail.addField({x, y, px(40), h}, QStringLiteral("RV_CADASTRO"), QString(), Qt::AlignRight);
            x += px(46);
        }
        // The labels hold accented letters and are read as UTF-8, while the field names are plain
        // ASCII, for which Latin-1 is enough.
        l.detail.addField({x, y, px(300), h}, QString::fromLatin1(li.campo));
        // The second pair starts at 400 px, clear of the left value, which ends at 382. The first
        // line's name reaches 428, so that line has no room for a pair.
        if (li.rotuloDireita) {
            l.detail.addLabel({px(400), y, px(80), h}, QString::fromUtf8(li.rotuloDireita)).setBold();
            l.detail.addField({px(482), y, px(230), h}, QString::fromLatin1(li.campoDireita));
        }
        y += h;
    }
    // The height follows from the table: ten lines of 14 px with 3 above and 6 below make 149, and
    // a new entry enlarges the block by itself.
    l.detail.height = y + px(6);

    g.footer.height = h + px(4);
    g.footer.addLabel({px(10), px(2), px(260), h}, QStringLiteral("T.O.T.A.L    R.E.P.R.E.S.E.N.T.A.N.T.E...:"))
        .setBold();
    // The same count appears in the group footer for one state and in the summary for the whole
    // report, both starting at 272 px so that they line up.
    g.footer.addTotal({px(272), px(2), px(60), h}, report::TotalKind::Count, QStringLiteral("RV_CADASTRO"),
                      QStringLiteral("0"), Qt::AlignLeft)
        .setBold();

    l.summary.height = h + px(8);
    l.summary.addLine(px(1));
    l.summary.addLabel({px(10), px(4), px(260), h}, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:")).setBold().setPointSize(10);
    l.summary.addTotal({px(272), px(4), px(60), h}, report::TotalKind::Count, QStringLiteral("RV_CADASTRO"),
                       QStringLiteral("0"), Qt::AlignLeft)
        .setBold()
        .setPointSize(10);
    MontarRodapePadrao(l);
}
