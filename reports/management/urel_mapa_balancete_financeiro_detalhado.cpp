/*
 * Builds a report of payable and receivable titles issued in a period, grouped by account of the
 * chart, and shows it in a grid and on a landscape page. The constructor sets up the filters, the
 * grid columns and the print layout; both outputs name the fields that gerarTabela later creates
 * in tbtemp. validarFiltros refuses an account that is not of the analytic type, and gerarTabela
 * reads the same account again to narrow its queries. Titles from the two tables are merged into
 * typed lines by MontarBalanceteDetalhado, and each line becomes one row of tbtemp.
 */
#include "reports/management/urel_mapa_balancete_financeiro_detalhado.h"

#include "frames/relatorio_filtros.h"
#include "reports/management/regras_balancete.h"
#include "reports/titles/layout_titulos.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "treasury/plano_contas_codigo.h"

#include <QDateTime>
#include <QLineEdit>
#include <QTableView>

namespace {

// The account of a code of the current company's chart: description and type.
struct ContaPlano {
    QString codigo, descricao, tipo;
};

// Gives no value both for a blank code and for a code without a row in the current company's
// chart. The callers treat the two alike, as no account chosen: validation passes and the table
// covers the whole chart.
std::optional<ContaPlano> lerConta(db::Transaction& tr, const QString& codigo)
{
    // Trimming serves only this test; the query receives the code exactly as it was typed.
    if (codigo.trimmed().isEmpty())
        return std::nullopt;
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, TIPO FROM PLANO_CONTAS WHERE EMPRESA = :EMPRESA AND "
                                   "CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setString("CADASTRO", codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return ContaPlano{q.field(0).asString(), q.field(1).asString(), q.field(2).asString()};
}

} // namespace

Tfrmrel_mapa_balancete_financeiro_detalhado::Tfrmrel_mapa_balancete_financeiro_detalhado(QWidget* pai)
    : TRelatorioGerarBase(QStringLiteral("frmrel_mapa_balancete_financeiro_detalhado"),
                          QStringLiteral("Mapa do Balancete Financeiro Detalhado..."), pai)
{
    periodo = adicionarPeriodo();
    edtplano_contas = adicionarCodigoTexto(QStringLiteral("plano_contas"), QStringLiteral("descricao_plano_contas"),
                                           cadastros::planoContas(), MascaraPlanoContas, TamanhoCodigoPlanoContas,
                                           QStringLiteral("Plano Contas"),
                                           QStringLiteral("Descrição do Plano de Contas"));
    // Each first name must match a field added to tbtemp in gerarTabela. The account column is
    // bound to CODIGO and not to PLANO_CONTAS, because CODIGO is filled only on account rows, so
    // the code shows once per group.
    definirColunasGrade({{QStringLiteral("CODIGO"), QStringLiteral("Plano Contas"), 110},
                         {QStringLiteral("DESCRICAO_PLANO_CONTAS"), QStringLiteral("Descrição do Plano de Contas"), 240},
                         {QStringLiteral("DOCUMENTO"), QStringLiteral("Doc."), 40},
                         {QStringLiteral("NUMERO"), QStringLiteral("Número"), 70},
                         {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 80},
                         {QStringLiteral("CLIENTE_FORNECEDOR"), QStringLiteral("Código"), 60},
                         {QStringLiteral("NOME_CLIENTE_FORNECEDOR"), QStringLiteral("Nome do Cliente / Fornecedor"), 260},
                         {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100, Qt::AlignRight, QStringLiteral(",0.00")}});
    definirCampoAoSubir(periodo.final->edit);

    LayoutRelatorio& lr = adicionarLayout(QStringLiteral("qr_windows"));
    lr.papelDoDialogo = false;
    report::Layout& l = lr.relatorio.layout();
    l.page.orientation = QPageLayout::Landscape;
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    // The two numbers of a column are its left edge and its width, so a change of width means
    // shifting the columns after it. For example, the description starts at 94 and is 250 wide,
    // ending at 344, and the next column starts at 348. The last one ends at 902 + 110 = 1012.
    const ColunasTitulos cols(
        l, false,
        {{QStringLiteral("Plano de Contas"), CampoTitulo(QStringLiteral("CODIGO")), {}, 0, 90},
         {QStringLiteral("Descrição do Plano de Contas"), CampoTitulo(QStringLiteral("DESCRICAO_PLANO_CONTAS")), {}, 94,
          250},
         {QStringLiteral("Doc."), CampoTitulo(QStringLiteral("DOCUMENTO")), {}, 348, 30},
         {QStringLiteral("Número"), CampoTitulo(QStringLiteral("NUMERO")), {}, 382, 60, true},
         {QStringLiteral("Emissão"), CampoData(QStringLiteral("EMISSAO")), {}, 448, 60},
         {QStringLiteral("Código"), CampoTitulo(QStringLiteral("CLIENTE_FORNECEDOR")), {}, 512, 50, true},
         {QStringLiteral("Nome do Cliente / Fornecedor"), CampoTitulo(QStringLiteral("NOME_CLIENTE_FORNECEDOR")), {}, 568,
          330},
         {QStringLiteral("Valor"), CampoTitulo(QStringLiteral("VALOR")), QStringLiteral(",0.00"), 902, 110, true}});
    cols.cabecalho(l.columnHeader);
    cols.detalhe(l.detail);
    MontarRodapePadrao(l);
    concluirGerar();
    // The grid columns add up to 960, so this minimum shows them together; adjustSize then has to
    // come after it to take the new width into account.
    dbgrid->setMinimumWidth(1000);
    adjustSize();
}

QString Tfrmrel_mapa_balancete_financeiro_detalhado::montarTitulo()
{
    return QStringLiteral("Mapa do Balancete Financeiro Detalhado de ") + periodo.inicial->texto() + QStringLiteral(" à ") +
           periodo.final->texto();
}

// Passes when no account is found or when its type is exactly "Analítico", accent included. With
// another type, the focus goes back to the account field before the warning is raised.
void Tfrmrel_mapa_balancete_financeiro_detalhado::validarFiltros()
{
    // lerConta reads through this transaction, so it must be active first. gerarTabela uses the
    // same transaction without making this call.
    trgeral->ensureActive();
    const auto conta = lerConta(*trgeral, edtplano_contas->texto());
    if (!conta || conta->tipo == QStringLiteral("Analítico"))
        return;
    edtplano_contas->edit->setFocus();
    MensagemAtencao(QStringLiteral("O Plano de Contas ") + conta->codigo + QLatin1Char(' ') + conta->descricao +
                        QStringLiteral(" é do Tipo ") + conta->tipo + QLatin1Char('\r') +
                        QStringLiteral("Somente é permitido lançar Plano de Contas do Tipo Analítico. Verifique..."),
                    true);
}

void Tfrmrel_mapa_balancete_financeiro_detalhado::gerarTabela(EscopoProgresso& progresso)
{
    progresso.texto(QStringLiteral("Filtrando os Dados. Aguarde..."));
    const auto conta = lerConta(*trgeral, edtplano_contas->texto());
    const QDateTime inicio(periodo.inicial->dataValida(), QTime(0, 0));
    // The upper limit is midnight of the day after the final date and is compared with "<", so
    // titles with a time of day on the last day still count. For 1 to 31 March the range is 1
    // March 00:00 up to, but not including, 1 April 00:00.
    const QDateTime seguinte(periodo.final->dataValida().addDays(1), QTime(0, 0));

    // The titles issued in the period, the instalments of one title and date summed.
    const auto titulos = [&](bool receber) {
        const QString t = receber ? QStringLiteral("R") : QStringLiteral("P");
        const QString parte = receber ? QStringLiteral("CLIENTE") : QStringLiteral("FORNECEDOR");
        const QString pessoa = receber ? QStringLiteral("CL") : QStringLiteral("F");
        SqlRelatorio sql;
        // One text serves both tables: the receivable form selects R.CLIENTE and CL.NOME from
        // RECEBER R, the payable form P.FORNECEDOR and F.NOME from PAGAR P. The alias PESSOA lets
        // the loop below read either one. The outer join keeps titles whose person has no record,
        // with a null name. Note that the order of the arguments differs between the pieces.
        sql << QStringLiteral("SELECT %1.PLANO_CONTAS, %1.DOCUMENTO, %1.%2 PESSOA, %1.NUMERO, %1.SERIE, %3.NOME, "
                              "%1.EMISSAO, SUM(%1.VALOR) VALOR")
                   .arg(t, parte, pessoa)
            << QStringLiteral("FROM %1 %2").arg(receber ? QStringLiteral("RECEBER") : QStringLiteral("PAGAR"), t)
            << QStringLiteral("LEFT OUTER JOIN %1 %2 ON (%2.EMPRESA = %3.EMPRESA AND %2.CADASTRO = %3.%1)")
                   .arg(parte, pessoa, t)
            << QStringLiteral("WHERE %1.EMPRESA = :EMPRESA AND %1.EMISSAO >= :DATA_INICIAL AND %1.EMISSAO < "
                              ":DATA_SEGUINTE")
                   .arg(t);
        // The clause and its parameter are added together, so the parameter is never set without
        // its marker in the text.
        if (conta) {
            sql << QStringLiteral("AND %1.PLANO_CONTAS = :PLANO_CONTAS").arg(t);
            sql.parametro(QStringLiteral("PLANO_CONTAS"), conta->codigo);
        }
        // Instalments of 100 and 150 that share all these columns become one row of 250. SERIE is
        // not copied to the result, but grouping by it keeps titles that differ only in series
        // apart.
        sql << QStringLiteral("GROUP BY %1.PLANO_CONTAS, %1.DOCUMENTO, %1.%2, %1.NUMERO, %1.SERIE, %3.NOME, %1.EMISSAO")
                   .arg(t, parte, pessoa)
            << QStringLiteral("ORDER BY %1.PLANO_CONTAS, %1.EMISSAO, %1.DOCUMENTO, %1.NUMERO, %1.%2, %1.SERIE, %3.NOME")
                   .arg(t, parte, pessoa);
        sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
        sql.parametro(QStringLiteral("DATA_INICIAL"), inicio);
        sql.parametro(QStringLiteral("DATA_SEGUINTE"), seguinte);
        sql.aplicar(*query1);
        query1->open();
        std::vector<TituloBalancete> r;
        for (query1->first(); !query1->eof(); query1->next()) {
            TituloBalancete tb;
            tb.planoContas = query1->field(QStringLiteral("PLANO_CONTAS")).asString();
            tb.documento = query1->field(QStringLiteral("DOCUMENTO")).asString();
            tb.numero = query1->field(QStringLiteral("NUMERO")).value();
            const db::Field emissao = query1->field(QStringLiteral("EMISSAO"));
            // A null date stays an empty value instead of being converted; otherwise the time is
            // dropped, as the EMISSAO field of tbtemp is a plain date.
            tb.emissao = emissao.isNull() ? QVariant() : QVariant(emissao.asDateTime().date());
            tb.pessoa = query1->field(QStringLiteral("PESSOA")).value();
            tb.nome = query1->field(QStringLiteral("NOME")).asString();
            tb.valor = query1->field(QStringLiteral("VALOR")).asDouble();
            r.push_back(tb);
        }
        // query1 is shared by the payable and the receivable run, so each run leaves it closed for
        // the other.
        query1->close();
        return r;
    };
    std::vector<std::pair<QString, QString>> contas;
    if (conta) {
        contas.push_back({conta->codigo, conta->descricao});
    } else {
        // Without a chosen account, every account of the company is passed on in code order,
        // whether or not it has titles in the period.
        db::Query plano(*trgeral, QStringLiteral("SELECT CADASTRO, DESCRICAO FROM PLANO_CONTAS WHERE EMPRESA = :EMPRESA "
                                                 "ORDER BY CADASTRO"));
        plano.setInt("EMPRESA", EmpresaAtual);
        plano.open();
        for (plano.first(); !plano.eof(); plano.next())
            contas.push_back({plano.field(0).asString(), plano.field(1).asString()});
    }
    // Payables go in first and receivables second. C++ does not fix which of the two calls runs
    // first, which does no harm because each one opens, reads and closes query1 by itself.
    const auto linhas = MontarBalanceteDetalhado(contas, titulos(false), titulos(true));

    // The order of these fields is the order of the values in each appendRecord below, so a new
    // field needs a value at the same position in all three. PLANO_CONTAS is filled on every row,
    // including those where CODIGO is left empty.
    tbtemp->addField(QStringLiteral("PLANO_CONTAS"), db::FieldType::VarChar, 20);
    tbtemp->addField(QStringLiteral("CODIGO"), db::FieldType::VarChar, 20);
    tbtemp->addField(QStringLiteral("DESCRICAO_PLANO_CONTAS"), db::FieldType::VarChar, 150);
    tbtemp->addField(QStringLiteral("DOCUMENTO"), db::FieldType::VarChar, 2);
    tbtemp->addField(QStringLiteral("NUMERO"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("EMISSAO"), db::FieldType::Date);
    tbtemp->addField(QStringLiteral("CLIENTE_FORNECEDOR"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("NOME_CLIENTE_FORNECEDOR"), db::FieldType::VarChar, 70);
    tbtemp->addField(QStringLiteral("VALOR"), db::FieldType::Double);
    tbtemp->open();
    progresso.contar(int(linhas.size()));
    for (const LinhaBalanceteDetalhado& l : linhas) {
        progresso.avancar();
        switch (l.tipo) {
        case LinhaBalanceteDetalhado::Conta:
            tbtemp->appendRecord({l.planoContas, l.codigo, l.descricao, {}, {}, {}, {}, {}, {}});
            break;
        case LinhaBalanceteDetalhado::Titulo:
            tbtemp->appendRecord({l.planoContas, {}, {}, l.titulo.documento, l.titulo.numero, l.titulo.emissao,
                                  l.titulo.pessoa, l.titulo.nome, l.titulo.valor});
            break;
        case LinhaBalanceteDetalhado::Total:
            // The total has no columns of its own: its label travels in the title's name and its
            // amount in the title's value, so they appear under the name and value columns.
            tbtemp->appendRecord({l.planoContas, {}, {}, {}, {}, {}, {}, l.titulo.nome, l.titulo.valor});
            break;
        }
    }
}
