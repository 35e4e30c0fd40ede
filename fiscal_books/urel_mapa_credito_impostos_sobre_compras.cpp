#include "fiscal_books/urel_mapa_credito_impostos_sobre_compras.h"

#include "materials/cadastro_materia_prima_relatorio.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "platform/ui/dialogs.h"

#include <QLineEdit>

Tfrmrel_mapa_credito_impostos_sobre_compras::Tfrmrel_mapa_credito_impostos_sobre_compras(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_credito_impostos_sobre_compras"),
                     QStringLiteral("Mapa dos Créditos dos Impostos nas Compras..."), pai)
{
    periodo = adicionarPeriodo();
    periodo.inicial->mensagemInvalida = QStringLiteral("Data Inicial não Informada ou Inválido. Verifique...");
    periodo.final->mensagemInvalida = QStringLiteral("Data Final não Informada ou Inválido. Verifique...");
    // Materials only: the defaults and the typed codes leave the other items out.
    CadastroCodigo materiais = CadastroMateriaPrimaRelatorio();
    materiais.condicao = QStringLiteral("TIPO_MATERIA_PRIMA = '2'");
    materiaPrima = adicionarFaixaCodigos(
        QStringLiteral("materia_prima"), QStringLiteral("descricao_materia_prima"), materiais,
        {QStringLiteral("Matéria-Prima Inicial"), QStringLiteral("Matéria-Prima Final")},
        {QStringLiteral("Descrição da Matéria-Prima Inicial"), QStringLiteral("Descrição da Matéria-Prima Final")});
    for (CampoCodigoRelatorio* campo : {materiaPrima.inicial, materiaPrima.final})
        campo->filtroPesquisa.tipo = QStringLiteral("Material");
    fornecedor = adicionarFaixaCodigos(QStringLiteral("cadastro"), QStringLiteral("nome_cadastro"),
                                       cadastros::fornecedor(),
                                       {QStringLiteral("Fornec. Inicial"), QStringLiteral("Fornec. Final")},
                                       {QStringLiteral("Razão Social / Nome do Fornecedor Inicial"),
                                        QStringLiteral("Razão Social / Nome do Fornecedor Final")});
    definirTextoNoDestino(false);
    definirAposSaida(AposSaida::FecharTela);
    montarLayout(adicionarLayout(QStringLiteral("qr_windows")));
    concluirMontagem();
}

void Tfrmrel_mapa_credito_impostos_sobre_compras::validarFiltros()
{
    const struct {
        CampoCodigoRelatorio* campo;
        const char* rotulo;
    } codigos[] = {{materiaPrima.inicial, "Materia Prima Inicial"},
                   {materiaPrima.final, "Materia Prima Final"},
                   {fornecedor.inicial, "Fornecedor Inicial"},
                   {fornecedor.final, "Fornecedor Final"}};
    for (const auto& c : codigos)
        if (VerificarCampoInformado(c.campo->edit->text(), QString::fromLatin1(c.rotulo))) {
            c.campo->edit->setFocus();
            throw ui::SilentAbort();
        }
}

QString Tfrmrel_mapa_credito_impostos_sobre_compras::montarTitulo()
{
    return QStringLiteral("Mapa dos Créditos dos Impostos do período de ") + periodo.inicial->texto() +
           QStringLiteral(" à ") + periodo.final->texto();
}

void Tfrmrel_mapa_credito_impostos_sobre_compras::montarConsulta(SqlRelatorio& sql)
{
    // One row per item (its sequence in the key), so two equal items of an
    // entry both count; only entries already posted.
    const QString colunas = QStringLiteral(
        "E.NUMERO, E.FORNECEDOR, F.NOME, E.NOTA, E.SERIE, E.RECEBIMENTO, E.TOTAL, I.SEQ, I.MATERIA_PRIMA, I.DESCRICAO, "
        "I.UNIDADE, I.QUANTIDADE, I.VALOR_ICMS, I.VALOR_IPI, I.VALOR_SUBSTITUICAO, I.VALOR_PIS, I.VALOR_COFINS, "
        "I.VALOR, I.TOTAL");
    sql << QStringLiteral("SELECT E.NUMERO E_NUMERO, E.FORNECEDOR E_FORNECEDOR, F.NOME F_NOME, E.NOTA E_NOTA, "
                          "E.SERIE E_SERIE, E.RECEBIMENTO E_RECEBIMENTO, E.TOTAL E_TOTAL,")
        << QStringLiteral("I.MATERIA_PRIMA I_MATERIA_PRIMA, I.DESCRICAO I_DESCRICAO, I.UNIDADE I_UNIDADE, "
                          "I.QUANTIDADE I_QUANTIDADE, I.VALOR_ICMS I_VALOR_ICMS, I.VALOR_IPI I_VALOR_IPI,")
        << QStringLiteral("COALESCE(I.VALOR_PIS, 0) + COALESCE(I.VALOR_COFINS, 0) I_VALOR_PIS_COFINS, "
                          "I.VALOR_SUBSTITUICAO I_VALOR_SUBSTITUICAO, I.VALOR I_VALOR, I.TOTAL I_TOTAL")
        << QStringLiteral("FROM ENTRADA E")
        << QStringLiteral("JOIN IT_ENTRADA I ON I.EMPRESA = E.EMPRESA AND I.NUMERO = E.NUMERO")
        << QStringLiteral("LEFT OUTER JOIN FORNECEDOR F ON F.EMPRESA = E.EMPRESA AND F.CADASTRO = E.FORNECEDOR")
        << QStringLiteral("WHERE E.EMPRESA = :EMPRESA AND E.STATUS = :STATUS")
        << QStringLiteral("AND E.RECEBIMENTO >= :DATA_INICIAL AND E.RECEBIMENTO < :DATA_FINAL")
        << QStringLiteral("AND E.FORNECEDOR BETWEEN :FORNECEDOR_INICIAL AND :FORNECEDOR_FINAL")
        << QStringLiteral("AND I.MATERIA_PRIMA BETWEEN :MATERIA_PRIMA_INICIAL AND :MATERIA_PRIMA_FINAL")
        << QStringLiteral("GROUP BY ") + colunas << QStringLiteral("ORDER BY ") + colunas;
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    sql.parametro(QStringLiteral("STATUS"), QStringLiteral("Lançada"));
    // Whole days, whatever time of day a receipt was stamped with.
    sql.parametro(QStringLiteral("DATA_INICIAL"), QDateTime(periodo.inicial->dataValida(), QTime(0, 0)));
    sql.parametro(QStringLiteral("DATA_FINAL"), QDateTime(periodo.final->dataValida().addDays(1), QTime(0, 0)));
    sql.parametro(QStringLiteral("FORNECEDOR_INICIAL"), fornecedor.inicial->valor());
    sql.parametro(QStringLiteral("FORNECEDOR_FINAL"), fornecedor.final->valor());
    sql.parametro(QStringLiteral("MATERIA_PRIMA_INICIAL"), materiaPrima.inicial->valor());
    sql.parametro(QStringLiteral("MATERIA_PRIMA_FINAL"), materiaPrima.final->valor());
}

void Tfrmrel_mapa_credito_impostos_sobre_compras::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    const double linha = px(12);
    const struct Coluna {
        const char* titulo;
        const char* campo;
        double x, largura;
        const char* mascara;
        bool soma;
    } colunas[] = {{"Qtde", "I_QUANTIDADE", 300, 60, ",0.000", true},
                   {"ICMS", "I_VALOR_ICMS", 365, 55, ",0.00", true},
                   {"IPI", "I_VALOR_IPI", 425, 55, ",0.00", true},
                   {"PIS", "I_VALOR_PIS_COFINS", 485, 55, ",0.00", true},
                   {"Subst.", "I_VALOR_SUBSTITUICAO", 545, 55, ",0.00", true},
                   {"Preço", "I_VALOR", 605, 60, ",0.000", false},
                   {"Total", "I_TOTAL", 670, 70, ",0.00", true}};
    l.columnHeader.height = linha + px(2);
    l.columnHeader.addLabel({0, 0, px(250), linha}, QStringLiteral("Matéria Prima")).setBold();
    l.columnHeader.addLabel({px(260), 0, px(35), linha}, QStringLiteral("UN")).setBold();
    l.detail.height = linha;
    l.detail.addField({0, 0, px(45), linha}, QStringLiteral("I_MATERIA_PRIMA"), QString(), Qt::AlignRight);
    l.detail.addField({px(50), 0, px(205), linha}, QStringLiteral("I_DESCRICAO"));
    l.detail.addField({px(260), 0, px(35), linha}, QStringLiteral("I_UNIDADE"));
    report::Group& g = l.addGroup(QStringLiteral("entrada"), QStringList{QStringLiteral("E_NUMERO")});
    g.header.height = linha + px(4);
    g.header.addComputed({0, px(2), l.width(), linha}, [](const report::Context& c) {
        return c.text(QStringLiteral("E_NOTA")) + QStringLiteral(" / ") + c.text(QStringLiteral("E_SERIE")) +
               QStringLiteral("   ") + c.value(QStringLiteral("E_RECEBIMENTO")).toDate().toString(QStringLiteral("dd/MM/yyyy")) +
               QStringLiteral("   ") + c.text(QStringLiteral("E_FORNECEDOR")) + QStringLiteral(" - ") +
               c.text(QStringLiteral("F_NOME"));
    }).setBold();
    g.header.addLine(px(1));
    g.footer.height = linha + px(4);
    g.footer.addLabel({0, px(2), px(250), linha}, QStringLiteral("T.O.T.A.L    C.O.M.P.R.A...:")).setBold();
    l.summary.height = linha + px(6);
    l.summary.addLine(px(1));
    l.summary.addLabel({0, px(3), px(250), linha}, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:")).setBold();
    for (const Coluna& c : colunas) {
        const QRectF r{px(c.x), 0, px(c.largura), linha};
        const QString campo = QString::fromLatin1(c.campo), mascara = QString::fromLatin1(c.mascara);
        l.columnHeader.addLabel(r, QString::fromUtf8(c.titulo), Qt::AlignRight).setBold();
        l.detail.addField(r, campo, mascara, Qt::AlignRight);
        if (!c.soma)
            continue;
        g.footer.addTotal(r.translated(0, px(2)), report::TotalKind::Sum, campo, mascara).setBold();
        l.summary.addTotal(r.translated(0, px(3)), report::TotalKind::Sum, campo, mascara).setBold();
    }
    MontarRodapePadrao(l);
}
