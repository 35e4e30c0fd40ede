#include "reports/sales_analysis/urel_mapa_venda_mensal_produto_por_plano_contas.h"

#include "reports/management/regras_balancete.h"

#include "frames/cadastros.h"
#include "frames/relatorio_filtros.h"
#include "platform/os/numbers.h"
#include "platform/report/format.h"
#include "platform/ui/dialogs.h"
#include "reports/sales_analysis/analise_vendas.h"
#include "reports/sales_analysis/relatorio_notas.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "treasury/plano_contas_codigo.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <map>

namespace venda_plano_contas {

const QStringList Meses{"Janeiro", "Fevereiro", "Marco",    "Abril",   "Maio",     "Junho",
                        "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
const QStringList MesesTitulo{"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                              "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
const QStringList Abreviados{"Jan", "Fev", "Mar", "Abr", "Mai", "Jun", "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
const QString TotalConta = QStringLiteral("T.O.T.A.L.   ");

QString campoMes(int i)
{
    return QStringLiteral("VALOR_MES_%1").arg(i, 2, 10, QLatin1Char('0'));
}

bool algumMes(const report::Context& c)
{
    for (int i = 1; i <= 12; ++i)
        if (c.number(campoMes(i)) > 0)
            return true;
    return false;
}

} // namespace venda_plano_contas

void Tfrmrel_mapa_venda_mensal_produto_por_plano_contas::itensDoPeriodo(SqlRelatorio& sql, const QDate& inicial,
                                                                       const QDate& final) const
{
    sql << QStringLiteral("FROM CONTROLE_INTERNO C")
        << QStringLiteral("JOIN IT_CONTROLE_INTERNO I ON (I.EMPRESA = C.EMPRESA AND I.NUMERO = C.NUMERO)")
        << QStringLiteral("JOIN PRODUTO PR ON (PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO)")
        << QStringLiteral("LEFT OUTER JOIN PLANO_CONTAS PC ON (PC.EMPRESA = PR.EMPRESA AND PC.CADASTRO = PR.PLANO_CONTAS)")
        << QStringLiteral("WHERE C.EMPRESA = :EMPRESA")
        << QStringLiteral("  AND ") + CondicaoPeriodoNotas(QStringLiteral("C.EMISSAO"))
        << QStringLiteral("  AND PR.PLANO_CONTAS BETWEEN :PLANO_CONTAS_INICIAL AND :PLANO_CONTAS_FINAL");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    BindPeriodoNotas(sql, inicial, final);
    sql.parametro(QStringLiteral("PLANO_CONTAS_INICIAL"), inicial_);
    sql.parametro(QStringLiteral("PLANO_CONTAS_FINAL"), final_);
}

Tfrmrel_mapa_venda_mensal_produto_por_plano_contas::Tfrmrel_mapa_venda_mensal_produto_por_plano_contas(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_venda_mensal_produto_por_plano_contas"),
                     QStringLiteral("Mapa das Vendas Mensais dos Produtos"), pai)
{
    using namespace venda_plano_contas;
    cbmes = adicionarCombo(QStringLiteral("cbmes"), QStringLiteral("Mês Referência"), Meses, 0);
    cbmes->setEditable(false);
    edtano = adicionarTexto(QStringLiteral("edtano"), QStringLiteral("Ano"), 4);
    edtano->setAlignment(Qt::AlignRight);
    edtplano_contas = adicionarCodigoTexto(QStringLiteral("plano_contas"), QStringLiteral("descricao_plano_contas"),
                                           cadastros::planoContas(), MascaraPlanoContas, TamanhoCodigoPlanoContas,
                                           QStringLiteral("Plano Contas"),
                                           QStringLiteral("Descrição do Plano de Contas"));
    adicionarPadrao([this] {
        const QDate hoje = HojeEstacao();
        cbmes->setCurrentIndex(hoje.month() - 1);
        edtano->setText(QString::number(hoje.year()));
    });
    imprimirDeTbtemp(true);
    definirTextoNoDestino(false);
    definirAposSaida(AposSaida::FecharTela);

    LayoutRelatorio& lr = adicionarLayout(QStringLiteral("qr"));
    ListagemNotas d;
    d.paisagem = true;
    d.endereco = true;
    const Qt::Alignment dir = Qt::AlignRight;
    const auto vazioNaConta = [](const char* campo, const char* mascara) {
        // The account's own row prints as an empty line.
        return [campo, mascara](const report::Context& c) -> QVariant {
            if (c.value(QStringLiteral("PRODUTO")).isNull())
                return QString();
            return report::formatNumber(c.number(QString::fromLatin1(campo)), QString::fromLatin1(mascara));
        };
    };
    d.colunas << ColunaNotas{QStringLiteral("Produto"), {}, QStringLiteral("PRODUTO"), 0, 60, dir}
              << ColunaNotas{QStringLiteral("Descrição do Produto"), {}, QStringLiteral("DESCRICAO_PRODUTO"), 66, 400}
              << ColunaNotas{QStringLiteral("UN"), {}, QStringLiteral("UNIDADE_PRODUTO"), 470, 30}
              << ColunaNotas{QStringLiteral("Quantidade"), {}, QStringLiteral("QUANTIDADE"), 504, 90, dir, {},
                             vazioNaConta("QUANTIDADE", ",0.000")}
              << ColunaNotas{QStringLiteral("Cubagem"), {}, QStringLiteral("CUBAGEM"), 598, 90, dir, {},
                             vazioNaConta("CUBAGEM", ",0.000")}
              << ColunaNotas{QStringLiteral("Preço Médio"), {}, QStringLiteral("PRECO_MEDIO"), 692, 90, dir, {},
                             vazioNaConta("PRECO_MEDIO", ",0.00")}
              << ColunaNotas{QStringLiteral("Total"), {}, QStringLiteral("TOTAL"), 786, 100, dir, {},
                             vazioNaConta("TOTAL", ",0.00")};
    MontarListagemNotas(lr, d);
    report::Layout& l = lr.relatorio.layout();
    const double h = report::px(12);
    auto& g = l.addGroup(QStringLiteral("qrgplano_contas"), QStringList{QStringLiteral("PLANO_CONTAS")});
    g.header.height = h + report::px(3);
    g.header.addField({0, report::px(3), report::px(100), h}, QStringLiteral("PLANO_CONTAS")).setBold();
    g.header.addField({report::px(104), report::px(3), report::px(600), h}, QStringLiteral("DESCRICAO_PLANO_CONTAS"))
        .setBold();
    // An account without sales in the window prints its heading alone.
    l.detail.printWhen = algumMes;
    g.footer.printWhen = algumMes;
    g.footer.height = h + report::px(4);
    g.footer.addLabel({report::px(420), 0, report::px(80), h}, QStringLiteral("TOTAL..:")).setBold();
    g.footer.addTotal({report::px(504), 0, report::px(90), h}, report::TotalKind::Sum, QStringLiteral("QUANTIDADE"),
                      QStringLiteral(",0.000"))
        .setName(QStringLiteral("soma_quantidade_conta"));
    // The average price over the account's sums.
    g.footer.addComputed({report::px(692), 0, report::px(90), h},
                         [](const report::Context& c) {
                             const double q = c.total(QStringLiteral("soma_quantidade_conta")).toDouble();
                             return q > 0 ? c.total(QStringLiteral("soma_total_conta")).toDouble() / q : 0.0;
                         },
                         QStringLiteral(",0.00"), Qt::AlignRight);
    g.footer.addTotal({report::px(786), 0, report::px(100), h}, report::TotalKind::Sum, QStringLiteral("TOTAL"),
                      QStringLiteral(",0.000"))
        .setName(QStringLiteral("soma_total_conta"));
    // The window's months over the last row's values.
    auto& s = l.summary;
    const double y0 = s.height;
    for (int i = 0; i < 12; ++i) {
        const double x = report::px(i * 80);
        s.addComputed({x, y0, report::px(76), h}, [this, i](const report::Context&) { return qrlmes[size_t(i)]; },
                      QString(), Qt::AlignRight)
            .setBold();
        s.addComputed({x, y0 + h, report::px(76), h}, [this, i](const report::Context&) { return ultimos_[size_t(i)]; },
                      QStringLiteral(",0.00"), Qt::AlignRight)
            .setBold();
    }
    s.height = y0 + 2 * h + report::px(4);
    concluirMontagem();
}

int Tfrmrel_mapa_venda_mensal_produto_por_plano_contas::mes() const
{
    return cbmes->currentIndex() + 1;
}

int Tfrmrel_mapa_venda_mensal_produto_por_plano_contas::ano() const
{
    return edtano->text().trimmed().toInt();
}

QString Tfrmrel_mapa_venda_mensal_produto_por_plano_contas::montarTitulo()
{
    using namespace venda_plano_contas;
    const auto janela = JanelaDozeMeses(mes(), ano());
    return QStringLiteral("Mapa das Vendas Mensais dos Produtos de ") + MesesTitulo[janela.front().mes - 1] +
           QStringLiteral(" de ") + QString::number(janela.front().ano) + QStringLiteral(" à ") +
           MesesTitulo[mes() - 1] + QStringLiteral(" de ") + edtano->text().trimmed();
}

void Tfrmrel_mapa_venda_mensal_produto_por_plano_contas::validarFiltros()
{
    bool ok = false;
    const int a = edtano->text().trimmed().toInt(&ok);
    if (!ok || a <= 0) {
        MensagemAtencao(QStringLiteral("Ano não Informado ou Inválido. Verifique..."));
        edtano->setFocus();
        throw ui::SilentAbort();
    }
    db::Query q(*trgeral, QStringLiteral("SELECT CADASTRO, DESCRICAO, TIPO FROM PLANO_CONTAS "
                                         "WHERE EMPRESA = :EMPRESA AND CADASTRO = :PLANO_CONTAS"));
    trgeral->ensureActive();
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setString(QStringLiteral("PLANO_CONTAS"), edtplano_contas->texto());
    q.open();
    if (q.isEmpty()) {
        MensagemAtencao(QStringLiteral("Plano de Contas não Informado ou Inválido. Verifique..."));
        edtplano_contas->edit->setFocus();
        throw ui::SilentAbort();
    }
    inicial_ = q.field(QStringLiteral("CADASTRO")).asString();
    final_ = q.field(QStringLiteral("TIPO")).asString() == QStringLiteral("Analítico") ? inicial_
                                                                                       : LimiteSubarvorePlanoContas(inicial_);
}

void Tfrmrel_mapa_venda_mensal_produto_por_plano_contas::montarConsulta(SqlRelatorio& sql)
{
    // Every account's sales of the whole window in one grouped read.
    const auto janela = JanelaDozeMeses(mes(), ano());
    sql << QStringLiteral("SELECT PR.PLANO_CONTAS PLANO_CONTAS, PC.DESCRICAO PC_DESCRICAO,")
        << QStringLiteral("EXTRACT(YEAR FROM C.EMISSAO) ANO, EXTRACT(MONTH FROM C.EMISSAO) MES,")
        << QStringLiteral("SUM(I.TOTAL_UNITARIO) TOTAL");
    itensDoPeriodo(sql, QDate(janela.front().ano, janela.front().mes, 1),
                   QDate(janela.back().ano, janela.back().mes, 1).addMonths(1).addDays(-1));
    sql << QStringLiteral("GROUP BY 1, 2, 3, 4") << QStringLiteral("ORDER BY 1, 2, 3, 4");
}

bool Tfrmrel_mapa_venda_mensal_produto_por_plano_contas::carregarDados()
{
    using namespace venda_plano_contas;
    EscopoProgresso progresso(QStringLiteral("Filtrando os Dados. Aguarde..."));
    const auto janela = JanelaDozeMeses(mes(), ano());
    for (int i = 0; i < 12; ++i)
        qrlmes[size_t(i)] = Abreviados[janela[i].mes - 1] + QLatin1Char('/') + QString::number(janela[i].ano);
    const auto posicao = [&](int a, int m) {
        for (int i = 0; i < 12; ++i)
            if (janela[i].ano == a && janela[i].mes == m)
                return i;
        return -1;
    };

    struct Conta {
        QString descricao;
        std::array<double, 12> meses{};
    };
    // Rows by account code, as the print order keeps them (codes sort as text).
    std::map<QString, Conta> contas;
    const auto somar = [](double& celula, double v) { celula = os::roundHalfAway(celula + v, 2); };

    // The synthetic revenue accounts of the range: their heading rows.
    db::Query sinteticas(*trgeral, QStringLiteral("SELECT CADASTRO, DESCRICAO FROM PLANO_CONTAS "
                                                  "WHERE EMPRESA = :EMPRESA "
                                                  "AND CADASTRO BETWEEN :PLANO_CONTAS_INICIAL AND :PLANO_CONTAS_FINAL "
                                                  "AND TIPO = 'Sintético' AND TIPO_LANCAMENTO_FINANCEIRO = 'Receita' "
                                                  "ORDER BY CADASTRO"));
    sinteticas.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    sinteticas.setString(QStringLiteral("PLANO_CONTAS_INICIAL"), inicial_);
    sinteticas.setString(QStringLiteral("PLANO_CONTAS_FINAL"), final_);
    sinteticas.open();
    QList<QPair<QString, QString>> ramos;
    for (sinteticas.first(); !sinteticas.eof(); sinteticas.next()) {
        const QString codigo = sinteticas.field(QStringLiteral("CADASTRO")).asString();
        const QString descricao = sinteticas.field(QStringLiteral("DESCRICAO")).asString();
        contas[codigo].descricao = descricao;
        ramos.append({codigo, descricao});
    }

    // The window's sales by account and month (query1), rolled up into each
    // branch's total row, keyed by the branch's highest code so that it
    // prints after the branch.
    struct Venda {
        QString conta, descricao;
        int mes;
        double total;
    };
    std::vector<Venda> vendas;
    for (query1->first(); !query1->eof(); query1->next()) {
        const int i = posicao(query1->field(QStringLiteral("ANO")).asInt(), query1->field(QStringLiteral("MES")).asInt());
        if (i >= 0)
            vendas.push_back({query1->field(QStringLiteral("PLANO_CONTAS")).asString(),
                              query1->field(QStringLiteral("PC_DESCRICAO")).asString(), i,
                              query1->field(QStringLiteral("TOTAL")).asDouble()});
    }
    for (const auto& [s, descricao] : ramos) {
        const QString fim = LimiteSubarvorePlanoContas(s);
        std::array<double, 12> soma{};
        for (const Venda& v : vendas)
            if (v.conta >= s && v.conta <= fim)
                soma[size_t(v.mes)] += v.total;
        for (int i = 0; i < 12; ++i)
            if (soma[size_t(i)] > 0) {
                Conta& total = contas[fim];
                if (total.descricao.isEmpty())
                    total.descricao = TotalConta + descricao;
                somar(total.meses[size_t(i)], soma[size_t(i)]);
            }
    }
    for (const Venda& v : vendas) {
        Conta& c = contas[v.conta];
        if (c.descricao.isEmpty())
            c.descricao = v.descricao;
        somar(c.meses[size_t(v.mes)], v.total);
    }

    // The products of the reference month.
    SqlRelatorio sql;
    sql << QStringLiteral("SELECT I.PRODUTO I_PRODUTO, PR.DESCRICAO PR_DESCRICAO, PR.UNIDADE PR_UNIDADE,")
        << QStringLiteral("PR.CUBAGEM PR_CUBAGEM, PR.PLANO_CONTAS PR_PLANO_CONTAS, PC.DESCRICAO PC_DESCRICAO,")
        << QStringLiteral("SUM(I.QUANTIDADE) I_QUANTIDADE, SUM(I.TOTAL_UNITARIO) I_TOTAL");
    const QDate primeiro(ano(), mes(), 1);
    itensDoPeriodo(sql, primeiro, primeiro.addMonths(1).addDays(-1));
    sql << QStringLiteral("GROUP BY I.PRODUTO, PR.DESCRICAO, PR.UNIDADE, PR.CUBAGEM, PR.PLANO_CONTAS, PC.DESCRICAO")
        << QStringLiteral("ORDER BY I.PRODUTO, PR.DESCRICAO, PR.UNIDADE, PR.CUBAGEM, PR.PLANO_CONTAS, PC.DESCRICAO");
    qrprodutos = std::make_unique<db::Query>(*trgeral, QString());
    db::Query& produtos = *qrprodutos;
    sql.aplicar(produtos);
    produtos.open();

    tbtemp = std::make_unique<db::MemoryTable>();
    tbtemp->addField(QStringLiteral("PLANO_CONTAS"), db::FieldType::VarChar, 20);
    tbtemp->addField(QStringLiteral("DESCRICAO_PLANO_CONTAS"), db::FieldType::VarChar, 150);
    tbtemp->addField(QStringLiteral("PRODUTO"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("DESCRICAO_PRODUTO"), db::FieldType::VarChar, 120);
    tbtemp->addField(QStringLiteral("UNIDADE_PRODUTO"), db::FieldType::VarChar, 3);
    for (const char* c : {"QUANTIDADE", "CUBAGEM", "PRECO_MEDIO", "TOTAL"})
        tbtemp->addField(QString::fromLatin1(c), db::FieldType::Double);
    for (int i = 1; i <= 12; ++i)
        tbtemp->addField(campoMes(i), db::FieldType::Double);
    tbtemp->open();
    LinhasTabelaTrabalho linhas(*tbtemp);
    for (const auto& [codigo, c] : contas) {
        QVariantList v{codigo, c.descricao, QVariant(), QString(), QString(), QVariant(), QVariant(), QVariant(), QVariant()};
        for (double m : c.meses)
            v << m;
        linhas.adicionar(v);
    }
    for (produtos.first(); !produtos.eof(); produtos.next()) {
        const auto f = [&](const char* n) { return produtos.field(QString::fromLatin1(n)); };
        const QString conta = f("PR_PLANO_CONTAS").asString();
        const double q = os::roundHalfAway(f("I_QUANTIDADE").asDouble(), 3);
        const double t = os::roundHalfAway(f("I_TOTAL").asDouble(), 2);
        const auto it = contas.find(conta);
        QVariantList v{conta,
                       f("PC_DESCRICAO").asString(),
                       f("I_PRODUTO").asInt(),
                       f("PR_DESCRICAO").asString(),
                       f("PR_UNIDADE").asString(),
                       q,
                       os::roundHalfAway(f("PR_CUBAGEM").asDouble() * q, 3),
                       q == 0 ? 0.0 : os::roundHalfAway(t / q, 2),
                       t};
        for (int i = 0; i < 12; ++i)
            v << (it == contas.end() ? 0.0 : it->second.meses[size_t(i)]);
        linhas.adicionar(v);
    }
    // Accounts by code; in an account its own row first, then the products by description.
    linhas.ordenar({QStringLiteral("PLANO_CONTAS"), QStringLiteral("DESCRICAO_PRODUTO")});
    ultimos_ = {};
    if (!linhas.linhas().empty()) {
        const QVariantList& ultima = linhas.linhas().back();
        for (int i = 0; i < 12; ++i)
            ultimos_[size_t(i)] = ultima.value(9 + i).toDouble();
    }
    linhas.carregar();
    usarFonteImpressao(tbtemp.get());
    return tbtemp->recordCount() > 0;
}
