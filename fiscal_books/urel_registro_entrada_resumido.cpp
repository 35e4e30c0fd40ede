#include "fiscal_books/urel_registro_entrada_resumido.h"

#include "frames/relatorio_filtros.h"
#include "services/parsis.h"

#include <QCheckBox>

Tfrmrel_registro_entrada_resumido::Tfrmrel_registro_entrada_resumido(QWidget* pai)
    : TRelatorioRegistroEntrada(QStringLiteral("frmrel_registro_entrada_resumido"),
                                QStringLiteral("Relatório dos Registros de Entrada (Resumido)..."), pai)
{
    adicionarSecao(QStringLiteral("gbagrupar"), QStringLiteral(" Agrupar:  "));
    cbagrupar_fornecedor = adicionarCaixa(QStringLiteral("cbagrupar_fornecedor"), QStringLiteral("Fornecedor"), false);
    limparTambem(cbagrupar_fornecedor);
    imprimirDeTbtemp(true);
    montarLayout(adicionarLayout(QStringLiteral("rl")), false, false);
    montarLayout(adicionarLayout(QStringLiteral("rl_fornecedor")), true, false);
    montarLayout(adicionarLayout(QStringLiteral("rl_fornecedor_observacao")), true, true);
    concluirMontagem();
}

QString Tfrmrel_registro_entrada_resumido::montarTitulo()
{
    return QStringLiteral("Relatório dos Registros de Entrada Resumido");
}

LayoutRelatorio* Tfrmrel_registro_entrada_resumido::escolherLayout()
{
    if (!cbagrupar_fornecedor->isChecked())
        return layoutRelatorio(QStringLiteral("rl"));
    return layoutRelatorio(ParametroAtivo(QStringLiteral("REGISTRO_ENTRADA_OBSERVACAO"))
                               ? QStringLiteral("rl_fornecedor_observacao")
                               : QStringLiteral("rl_fornecedor"));
}

void Tfrmrel_registro_entrada_resumido::montarConsulta(SqlRelatorio& sql)
{
    sql << QStringLiteral("SELECT EXTRACT(YEAR FROM R.EMISSAO) ANO, EXTRACT(MONTH FROM R.EMISSAO) MES, "
                          "IIF(EXTRACT(DAY FROM R.EMISSAO) <= 15, 1, 2) QUINZENA,")
        << QStringLiteral("R.NUMERO, R.TICKET_BALANCA, R.EMISSAO, R.PLACA, R.FORNECEDOR, F.NOME NOME_FORNECEDOR, "
                          "R.OBSERVACAO,")
        << QStringLiteral("I.PESO_LIQUIDO_FINAL, P.DESCRICAO PRODUTO, I.VALOR_UNITARIO, "
                          "(I.PESO_LIQUIDO_FINAL * I.VALOR_UNITARIO) TOTAL")
        << QStringLiteral("FROM IT_REGISTRO_ENTRADA I")
        << QStringLiteral("JOIN REGISTRO_ENTRADA R ON R.EMPRESA = I.EMPRESA AND R.NUMERO = I.NUMERO")
        << QStringLiteral("LEFT OUTER JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO")
        << QStringLiteral("LEFT OUTER JOIN FORNECEDOR F ON F.EMPRESA = R.EMPRESA AND F.CADASTRO = R.FORNECEDOR");
    aplicarFiltros(sql);
    sql << (cbagrupar_fornecedor->isChecked() ? QStringLiteral("ORDER BY 1, 2, 3, R.FORNECEDOR, R.NUMERO, "
                                                               "R.TICKET_BALANCA, I.SEQ")
                                              : QStringLiteral("ORDER BY 1, 2, 3, R.NUMERO, R.TICKET_BALANCA, I.SEQ"));
}

bool Tfrmrel_registro_entrada_resumido::carregarDados()
{
    tbtemp->close();
    tbtemp->clearFields();
    tbtemp->addField(QStringLiteral("CHAVE"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("QUINZENA"), db::FieldType::VarChar, 50);
    tbtemp->addField(QStringLiteral("FORNECEDOR"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("NOME_FORNECEDOR"), db::FieldType::VarChar, 70);
    tbtemp->addField(QStringLiteral("NUMERO"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("TICKET"), db::FieldType::VarChar, 25);
    tbtemp->addField(QStringLiteral("EMISSAO"), db::FieldType::Date);
    tbtemp->addField(QStringLiteral("PLACA"), db::FieldType::VarChar, 8);
    tbtemp->addField(QStringLiteral("PESO_LIQUIDO"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("PRODUTO"), db::FieldType::VarChar, 120);
    tbtemp->addField(QStringLiteral("VALOR"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("TOTAL"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("OBSERVACAO"), db::FieldType::VarChar, 240);
    tbtemp->open();
    for (query1->first(); !query1->eof(); query1->next()) {
        const int mes = query1->field("MES").asInt();
        const int quinzena = query1->field("QUINZENA").asInt();
        tbtemp->appendRecord({(query1->field("ANO").asInt() * 100 + mes) * 10 + quinzena,
                              TextoQuinzenaRegistroEntrada(mes, quinzena), query1->field("FORNECEDOR").value(),
                              query1->field("NOME_FORNECEDOR").asString(), query1->field("NUMERO").asInt(),
                              query1->field("TICKET_BALANCA").asString(), query1->field("EMISSAO").asDate(),
                              query1->field("PLACA").asString(), query1->field("PESO_LIQUIDO_FINAL").asDouble(),
                              query1->field("PRODUTO").asString(), query1->field("VALOR_UNITARIO").asDouble(),
                              query1->field("TOTAL").asDouble(), query1->field("OBSERVACAO").asString().left(240)});
    }
    return !tbtemp->isEmpty();
}

void Tfrmrel_registro_entrada_resumido::montarLayout(LayoutRelatorio& lr, bool porFornecedor, bool porRegistro)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    montarCabecalho(l, true);
    const double linha = px(12);
    struct Coluna {
        const char* titulo;
        const char* campo;
        double largura;
        Qt::Alignment alinhamento;
        const char* mascara;
    };
    const Coluna ticket{"Ticket", "TICKET", 90, Qt::AlignLeft, ""}, data{"Data", "EMISSAO", 70, Qt::AlignHCenter, "dd/mm/yyyy"},
        placa{"Placa", "PLACA", 70, Qt::AlignLeft, ""}, peso{"Peso Líquido", "PESO_LIQUIDO", 100, Qt::AlignRight, ",0.00"},
        produto{"Produto", "PRODUTO", 380, Qt::AlignLeft, ""}, valor{"Valor", "VALOR", 90, Qt::AlignRight, ",0.00"},
        total{"Total", "TOTAL", 110, Qt::AlignRight, ",0.00"};
    const std::vector<Coluna> colunas = porRegistro ? std::vector<Coluna>{ticket, data, produto, placa, peso, valor, total}
                                                    : std::vector<Coluna>{ticket, data, placa, peso, produto, valor, total};
    report::Group& q = l.addGroup(QStringLiteral("quinzena"), QStringList{QStringLiteral("CHAVE")});
    q.header.height = linha + px(4);
    q.header.addFilledRect({0, 0, l.width(), linha + px(2)});
    q.header.addField({px(4), px(1), px(400), linha}, QStringLiteral("QUINZENA")).setBold().setColor([](const report::Context&) {
        return QColor(Qt::white);
    });
    report::Band* cabecalho = &q.header;
    double yCabecalho = linha + px(4);
    report::Group* f = nullptr;
    if (porFornecedor) {
        f = &l.addGroup(QStringLiteral("fornecedor"), QStringList{QStringLiteral("CHAVE"), QStringLiteral("FORNECEDOR")});
        f->header.height = linha + px(2);
        f->header.addComputed({0, 0, px(600), linha}, [](const report::Context& c) {
            return c.text(QStringLiteral("FORNECEDOR")) + QStringLiteral(" - ") + c.text(QStringLiteral("NOME_FORNECEDOR"));
        }).setBold();
        cabecalho = &f->header;
        yCabecalho = linha + px(2);
    }
    cabecalho->height = yCabecalho + linha + px(2);
    l.detail.height = linha;
    double x = 0;
    const auto somas = [&](report::Band& b, double xc, const Coluna& c) {
        b.addTotal({px(xc), px(2), px(c.largura), linha}, report::TotalKind::Sum, QString::fromLatin1(c.campo),
                   QStringLiteral(",0.00"))
            .setBold();
    };
    std::vector<std::pair<double, Coluna>> somadas;
    for (const Coluna& c : colunas) {
        cabecalho->addLabel({px(x), yCabecalho, px(c.largura), linha}, QString::fromUtf8(c.titulo), c.alinhamento).setBold();
        l.detail.addField({px(x), 0, px(c.largura), linha}, QString::fromLatin1(c.campo), QString::fromLatin1(c.mascara),
                          c.alinhamento);
        if (c.campo == peso.campo || c.campo == total.campo)
            somadas.emplace_back(x, c);
        x += c.largura + 5;
    }
    const auto rodape = [&](report::Band& b, const QString& rotulo) {
        b.height = linha + px(4);
        b.addLine(px(1));
        if (!rotulo.isEmpty())
            b.addLabel({0, px(2), px(200), linha}, rotulo).setBold();
        for (const auto& [xc, c] : somadas)
            somas(b, xc, c);
    };
    if (porRegistro) {
        report::Group& r = l.addGroup(QStringLiteral("registro"), QStringList{QStringLiteral("CHAVE"),
                                                                            QStringLiteral("FORNECEDOR"),
                                                                            QStringLiteral("NUMERO")});
        r.footer.height = linha + px(2);
        r.footer.addMemo({px(20), 0, l.width() - px(20), linha}, QStringLiteral("OBSERVACAO"));
        r.footer.printWhen = [](const report::Context& c) { return !c.text(QStringLiteral("OBSERVACAO")).trimmed().isEmpty(); };
    }
    if (f)
        rodape(f->footer, QStringLiteral("Total"));
    rodape(q.footer, porFornecedor ? QStringLiteral("TOTAL QUINZENA:") : QString());
    rodape(l.summary, QStringLiteral("TOTAL GERAL:"));
    MontarRodapePadrao(l, false);
}
