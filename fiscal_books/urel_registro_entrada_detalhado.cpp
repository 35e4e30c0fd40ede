#include "fiscal_books/urel_registro_entrada_detalhado.h"

#include <QMap>

#include <vector>

Tfrmrel_registro_entrada_detalhado::Tfrmrel_registro_entrada_detalhado(QWidget* pai)
    : TRelatorioRegistroEntrada(QStringLiteral("frmrel_registro_entrada_detalhado"),
                                QStringLiteral("Relatório dos Registros de Entrada (Detalhado)..."), pai)
{
    imprimirDeTbtemp(true);
    montarLayout(adicionarLayout(QStringLiteral("rl")));
    concluirMontagem();
}

QString Tfrmrel_registro_entrada_detalhado::montarTitulo()
{
    return QStringLiteral("Relatório dos Registros de Entrada Detalhado");
}

void Tfrmrel_registro_entrada_detalhado::montarConsulta(SqlRelatorio& sql)
{
    const QString ano = QStringLiteral("EXTRACT(YEAR FROM R.EMISSAO)");
    const QString mes = QStringLiteral("EXTRACT(MONTH FROM R.EMISSAO)");
    const QString quinzena = QStringLiteral("IIF(EXTRACT(DAY FROM R.EMISSAO) <= 15, 1, 2)");
    sql << QStringLiteral("SELECT %1 ANO, %2 MES, %3 QUINZENA, P.DESCRICAO PRODUTO,").arg(ano, mes, quinzena)
        << QStringLiteral("SUM(I.PESO_LIQUIDO_FINAL) PESO_LIQUIDO, SUM(I.PESO_LIQUIDO_FINAL * I.VALOR_UNITARIO) TOTAL")
        << QStringLiteral("FROM IT_REGISTRO_ENTRADA I")
        << QStringLiteral("JOIN REGISTRO_ENTRADA R ON R.EMPRESA = I.EMPRESA AND R.NUMERO = I.NUMERO")
        << QStringLiteral("LEFT OUTER JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO");
    aplicarFiltros(sql);
    sql << QStringLiteral("GROUP BY %1, %2, %3, P.DESCRICAO").arg(ano, mes, quinzena)
        << QStringLiteral("ORDER BY 1, 2, 3, 4");
}

bool Tfrmrel_registro_entrada_detalhado::carregarDados()
{
    struct Linha {
        int chave, mes, quinzena;
        QString produto;
        double peso, total;
    };
    std::vector<Linha> linhas;
    QMap<int, double> totalQuinzena;
    for (query1->first(); !query1->eof(); query1->next()) {
        const int mes = query1->field("MES").asInt();
        const int quinzena = query1->field("QUINZENA").asInt();
        const int chave = (query1->field("ANO").asInt() * 100 + mes) * 10 + quinzena;
        linhas.push_back({chave, mes, quinzena, query1->field("PRODUTO").asString(),
                          query1->field("PESO_LIQUIDO").asDouble(), query1->field("TOTAL").asDouble()});
        totalQuinzena[chave] += linhas.back().total;
    }
    tbtemp->close();
    tbtemp->clearFields();
    tbtemp->addField(QStringLiteral("CHAVE"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("QUINZENA"), db::FieldType::VarChar, 50);
    tbtemp->addField(QStringLiteral("PRODUTO"), db::FieldType::VarChar, 120);
    tbtemp->addField(QStringLiteral("PESO_LIQUIDO"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("VALOR"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("TOTAL"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("RENDIMENTO"), db::FieldType::Double);
    tbtemp->open();
    for (const Linha& l : linhas) {
        // The unit value is the weighted average of the loads; the yield the
        // product's share of the fortnight's value.
        const double valor = l.peso != 0 ? l.total / l.peso : 0.0;
        const double geral = totalQuinzena.value(l.chave);
        const double rendimento = geral != 0 ? l.total * 100.0 / geral : 0.0;
        tbtemp->appendRecord({l.chave, TextoQuinzenaRegistroEntrada(l.mes, l.quinzena), l.produto, l.peso, valor,
                              l.total, rendimento});
    }
    return !tbtemp->isEmpty();
}

void Tfrmrel_registro_entrada_detalhado::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    montarCabecalho(l, false);
    const double linha = px(12);
    const struct Coluna {
        const char* titulo;
        const char* campo;
        double x, largura;
        Qt::Alignment alinhamento;
        bool soma;
    } colunas[] = {{"Produto", "PRODUTO", 0, 330, Qt::AlignLeft, false},
                   {"Peso Líquido", "PESO_LIQUIDO", 335, 90, Qt::AlignRight, true},
                   {"Valor", "VALOR", 430, 70, Qt::AlignRight, false},
                   {"Total", "TOTAL", 505, 100, Qt::AlignRight, true},
                   {"Rend.", "RENDIMENTO", 610, 60, Qt::AlignRight, true}};
    report::Group& g = l.addGroup(QStringLiteral("quinzena"), QStringList{QStringLiteral("CHAVE")});
    g.header.height = 2 * linha + px(4);
    g.header.addBox({0, 0, l.width(), linha});
    g.header.addField({px(4), 0, px(400), linha}, QStringLiteral("QUINZENA")).setBold();
    g.footer.height = linha + px(4);
    g.footer.addLine(px(1));
    l.detail.height = linha;
    l.summary.height = linha + px(4);
    l.summary.addLine(px(1));
    l.summary.addLabel({0, px(2), px(200), linha}, QStringLiteral("TOTAL GERAL:")).setBold();
    for (const Coluna& c : colunas) {
        g.header.addLabel({px(c.x), linha + px(2), px(c.largura), linha}, QString::fromUtf8(c.titulo), c.alinhamento)
            .setBold();
        const QString campo = QString::fromLatin1(c.campo);
        l.detail.addField({px(c.x), 0, px(c.largura), linha}, campo, QStringLiteral(",0.00"), c.alinhamento);
        if (!c.soma)
            continue;
        g.footer.addTotal({px(c.x), px(2), px(c.largura), linha}, report::TotalKind::Sum, campo, QStringLiteral(",0.00"))
            .setBold();
        if (campo != QLatin1String("RENDIMENTO"))
            l.summary
                .addTotal({px(c.x), px(2), px(c.largura), linha}, report::TotalKind::Sum, campo, QStringLiteral(",0.00"))
                .setBold();
    }
    MontarRodapePadrao(l, false);
}
