#include "reports/stock_production/relatorio_horas_producao.h"

#include "frames/relatorio_filtros.h"
#include "reports/stock_production/horas_producao.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"

#include <QComboBox>
#include <QTableView>

QString CampoDia(int dia)
{
    return QStringLiteral("DIA_%1").arg(dia, 2, 10, QLatin1Char('0'));
}

int ValoresDiasHorasProducao(QVariantList& valores, const DiasHorasProducao& dias, std::array<int, 31>& porDia)
{
    int total = 0;
    for (int d = 0; d < 31; ++d) {
        if (!dias[size_t(d)]) {
            valores << QVariant();
            continue;
        }
        const int m = *dias[size_t(d)];
        total += m;
        porDia[size_t(d)] += m;
        valores << EscreverHorasProducao(m);
    }
    return total;
}

QVariantList TotaisDiasHorasProducao(const std::array<int, 31>& porDia, int& geral)
{
    QVariantList totais{LinhaTotalHorasProducao, QStringLiteral("T.O.T.A.L ==> ")};
    geral = 0;
    for (const int m : porDia) {
        totais << (m > 0 ? QVariant(EscreverHorasProducao(m)) : QVariant());
        geral += m;
    }
    return totais;
}

QStringList TRelatorioHorasProducao::anosLista(int anoAtual)
{
    QStringList anos;
    for (int a = 1990; a <= anoAtual + 1; ++a)
        anos << QString::number(a);
    return anos;
}

const QStringList& TRelatorioHorasProducao::nomesMeses()
{
    static const QStringList meses{QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                                   QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
                                   QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
                                   QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
    return meses;
}

TRelatorioHorasProducao::TRelatorioHorasProducao(const QString& nomeFormulario, const QString& titulo,
                                                 bool colunasDias, QWidget* pai)
    : TRelatorioGerarBase(nomeFormulario, titulo, pai), colunasDias_(colunasDias)
{
    const QDate hoje = HojeEstacao();
    const QStringList anos = anosLista(hoje.year());
    cbano = adicionarCombo(QStringLiteral("cbano"), QStringLiteral("Ano"), anos,
                           int(anos.indexOf(QString::number(hoje.year()))));
    cbmes = adicionarCombo(QStringLiteral("cbmes"), QStringLiteral("Mês"), nomesMeses(), hoje.month() - 1);
    titulosDias = QStringList(31, QString());
    if (colunasDias_)
        adicionarPadrao([this] {
            titulosDias = QStringList(31, QString());
            colunasGrade(finais_);
        });
    definirCampoAoSubir(cbmes);
}

int TRelatorioHorasProducao::anoEscolhido() const
{
    bool ok = false;
    const int ano = (QStringLiteral("0") + cbano->currentText()).toInt(&ok);
    return ok ? ano : 0;
}

int TRelatorioHorasProducao::mesEscolhido() const
{
    return cbmes->currentIndex() + 1;
}

void TRelatorioHorasProducao::iniciarMes()
{
    periodo = cbmes->currentText() + QStringLiteral(" / ") + cbano->currentText();
    if (colunasDias_) {
        titulosDias = TitulosDiasMes(anoEscolhido(), mesEscolhido());
        colunasGrade(finais_);
    }
}

int TRelatorioHorasProducao::horasRegistro(const QString& texto, int numero)
{
    const std::optional<int> m = LerHorasProducao(texto);
    if (!m)
        MensagemAtencao(MensagemHorarioInvalidoControle(texto, numero), true);
    return *m;
}

std::map<int, MaquinaHorasProducao> TRelatorioHorasProducao::lerMaquinas()
{
    static const char* const colunas[] = {"HORA_DISPONIVEL_SEGUNDA", "HORA_DISPONIVEL_TERCA",
                                          "HORA_DISPONIVEL_QUARTA",  "HORA_DISPONIVEL_QUINTA",
                                          "HORA_DISPONIVEL_SEXTA",   "HORA_DISPONIVEL_SABADO",
                                          "HORA_DISPONIVEL_DOMINGO"};
    QStringList lista;
    for (const char* c : colunas)
        lista << QString::fromLatin1(c);
    db::Query q(*trgeral, QStringLiteral("SELECT CADASTRO, DESCRICAO, %1 FROM MAQUINA WHERE EMPRESA = :EMPRESA "
                                         "ORDER BY CADASTRO")
                              .arg(lista.join(QStringLiteral(", "))));
    q.setInt("EMPRESA", EmpresaAtual);
    q.open();
    std::map<int, MaquinaHorasProducao> maquinas;
    for (q.first(); !q.eof(); q.next()) {
        MaquinaHorasProducao m;
        m.codigo = q.field(0).asInt();
        m.descricao = q.field(1).asString();
        for (int d = 0; d < 7; ++d) {
            const QString texto = q.field(2 + d).asString();
            const std::optional<int> minutos = LerHorasProducao(texto);
            if (!minutos)
                MensagemAtencao(MensagemHorarioInvalidoMaquina(texto, m.codigo), true);
            m.minutos[size_t(d)] = *minutos;
        }
        maquinas.emplace(m.codigo, m);
    }
    return maquinas;
}

void TRelatorioHorasProducao::percorrerControlesMes(SqlRelatorio& sql, const PeriodoMes& mes,
                                                    EscopoProgresso& progresso,
                                                    const std::function<void(int numero)>& registro)
{
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    sql.parametro(QStringLiteral("INICIO"), mes.inicio);
    sql.parametro(QStringLiteral("FIM"), mes.fim);
    sql.aplicar(*query1);
    query1->open();
    progresso.contar(query1->recordCount());
    for (query1->first(); !query1->eof(); query1->next()) {
        progresso.avancar();
        registro(query1->field(0).asInt());
    }
    query1->close();
    progresso.concluir();
}

void TRelatorioHorasProducao::adicionarCamposDias()
{
    tbtemp->addField(QStringLiteral("MAQUINA"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("DESCRICAO_MAQUINA"), db::FieldType::VarChar, 50);
    for (int d = 1; d <= 31; ++d)
        tbtemp->addField(CampoDia(d), db::FieldType::VarChar, 10);
}

void TRelatorioHorasProducao::colunasGrade(const QList<ui::ColumnSpec>& finais)
{
    finais_ = finais;
    QList<ui::ColumnSpec> c{{QStringLiteral("MAQUINA"), QStringLiteral("Código"), 60},
                            {QStringLiteral("DESCRICAO_MAQUINA"), QStringLiteral("Descrição da Máquina"), 200}};
    if (colunasDias_)
        for (int d = 1; d <= 31; ++d) {
            const QString titulo = titulosDias.value(d - 1);
            // A blank title rather than the field's name.
            c.append({CampoDia(d), titulo.isEmpty() ? QStringLiteral(" ") : titulo, 48, Qt::AlignRight});
        }
    c.append(finais);
    definirColunasGrade(c);
}

report::Layout& TRelatorioHorasProducao::montarPagina(LayoutRelatorio& lr, const QString* funcionario)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    l.page.orientation = QPageLayout::Landscape;
    l.font = report::defaultFont(6);
    MontarCabecalhoPadrao(l);
    report::Band& b = l.pageHeader;
    double y = b.height;
    const auto linha = [&](const QString& rotulo, const QString* valor) {
        b.addLabel({0, y, px(80), px(14)}, rotulo).setBold().setPointSize(8);
        b.addComputed({px(82), y, px(400), px(14)}, [valor](const report::Context&) { return *valor; })
            .setPointSize(8);
        y += px(15);
    };
    if (funcionario)
        linha(QStringLiteral("Funcionário..:"), funcionario);
    linha(QStringLiteral("Mês / Ano..:"), &periodo);
    b.height = y + px(2);
    l.summary.height = px(4);
    l.summary.addLine(px(2));
    MontarRodapePadrao(l);
    return l;
}

void TRelatorioHorasProducao::montarColunasDias(report::Layout& l, const QList<QPair<QStringList, QString>>& finais)
{
    using report::px;
    const double linha = px(11);
    const double xDias = px(130);
    const double largura = px(25);
    const double xFinais = xDias + 31 * largura + px(4);
    const double larguraFinal = px(45);
    l.columnHeader.height = 2 * linha + px(3);
    l.columnHeader.addLabel({0, linha, xDias, linha}, QStringLiteral("Máquina")).setBold();
    l.detail.height = linha;
    l.detail.addField({0, 0, xDias - px(2), linha}, QStringLiteral("DESCRICAO_MAQUINA"));
    for (int d = 1; d <= 31; ++d) {
        const QRectF cima(xDias + (d - 1) * largura, 0, largura, linha);
        // The weekday and the day of the last generation's title "Seg 01".
        l.columnHeader
            .addComputed(cima, [this, d](const report::Context&) { return titulosDias.value(d - 1).left(3); }, {},
                         Qt::AlignRight)
            .setBold();
        l.columnHeader
            .addComputed(cima.translated(0, linha),
                         [this, d](const report::Context&) { return titulosDias.value(d - 1).mid(4, 2); }, {},
                         Qt::AlignRight)
            .setBold();
        l.detail.addField(cima, CampoDia(d), {}, Qt::AlignRight);
    }
    double x = xFinais;
    for (const auto& [titulos, campo] : finais) {
        for (int i = 0; i < titulos.size(); ++i)
            l.columnHeader
                .addLabel({x, (titulos.size() == 1 ? 1 : i) * linha, larguraFinal, linha}, titulos[i], Qt::AlignRight)
                .setBold();
        l.detail.addField({x, 0, larguraFinal, linha}, campo, {}, Qt::AlignRight);
        x += larguraFinal;
    }
    l.columnHeader.addLine(2 * linha + px(1));
}
