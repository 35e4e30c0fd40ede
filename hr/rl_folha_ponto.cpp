#include "hr/rl_folha_ponto.h"

#include "frames/formularios.h"
#include "frames/relatorio_base.h"
#include "platform/db/query.h"
#include "services/parsis.h"

namespace relatoriofolhaponto {

// Column x positions and widths (points) of the day lines.
struct Coluna {
    const char* titulo;
    const char* campo;
    double x, largura;
};
const Coluna colunas[] = {
    {"Data", "DIA", 0, 58},           {"Dia", "DIA_SEMANA", 60, 26},   {"Falta", "MOTIVO", 88, 52},
    {"Entrada", "ENTRADA_01", 142, 38}, {"Saída", "SAIDA_01", 182, 38},  {"Entrada", "ENTRADA_02", 222, 38},
    {"Saída", "SAIDA_02", 262, 38},    {"HN", "HN", 306, 40},           {"HF", "HF", 350, 40},
    {"HE", "HE", 394, 40},             {"HE 100%", "HE100", 438, 46},   {"DSR", "DSR", 488, 40},
};
constexpr int primeiraHora = 7; // HN onwards

} // namespace relatoriofolhaponto

RelatorioFolhaPonto::RelatorioFolhaPonto()
{
    QStringList nomes;
    for (const auto& c : relatoriofolhaponto::colunas)
        nomes << QString::fromLatin1(c.campo);
    dados_.setFieldNames(nomes);
    relatorio_.setDataSource(&dados_);
    relatorio_.setTitle(QStringLiteral("Folha Ponto"));
    montar();
}

bool RelatorioFolhaPonto::carregar(db::Transaction& tr, int empresa, int numero)
{
    using namespace relatoriofolhaponto;
    db::Query q(tr, QStringLiteral(
                        "SELECT FP.NUMERO, FP.FUNCIONARIO, FP.PERIODO_INICIAL, FP.PERIODO_FINAL, F.NOME, I.SEQ, I.DIA, "
                        "I.DIA_SEMANA, I.ENTRADA_01, I.SAIDA_01, I.ENTRADA_02, I.SAIDA_02, I.MOTIVO FROM FOLHA_PONTO FP "
                        "LEFT JOIN IT_FOLHA_PONTO I ON I.EMPRESA = FP.EMPRESA AND I.NUMERO = FP.NUMERO "
                        "LEFT JOIN FUNCIONARIO F ON F.EMPRESA = FP.EMPRESA AND F.CADASTRO = FP.FUNCIONARIO "
                        "WHERE FP.EMPRESA = :EMPRESA AND FP.NUMERO = :NUMERO ORDER BY FP.NUMERO, I.SEQ"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.open();
    dados_.clear();
    folha_ = {};
    if (q.isEmpty())
        return false;
    const int funcionario = q.field(QStringLiteral("FUNCIONARIO")).asInt();
    numero_ = QString::number(numero);
    funcionario_ = QStringLiteral("%1 - %2").arg(funcionario).arg(q.field(QStringLiteral("NOME")).asString().trimmed());
    periodo_ = q.field(QStringLiteral("PERIODO_INICIAL")).asDateText() + QStringLiteral(" - ") +
               q.field(QStringLiteral("PERIODO_FINAL")).asDateText();
    instituicao_ = ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO);
    QList<DiaFolhaPonto> dias;
    QStringList semana;
    for (q.first(); !q.eof(); q.next()) {
        if (q.field(QStringLiteral("SEQ")).isNull())
            continue; // a sheet without days
        DiaFolhaPonto d;
        d.dia = q.field(QStringLiteral("DIA")).asDate();
        d.entrada01 = q.field(QStringLiteral("ENTRADA_01")).asString().trimmed();
        d.saida01 = q.field(QStringLiteral("SAIDA_01")).asString().trimmed();
        d.entrada02 = q.field(QStringLiteral("ENTRADA_02")).asString().trimmed();
        d.saida02 = q.field(QStringLiteral("SAIDA_02")).asString().trimmed();
        d.motivo = q.field(QStringLiteral("MOTIVO")).asString().trimmed();
        dias << d;
        semana << q.field(QStringLiteral("DIA_SEMANA")).asString().trimmed();
    }
    q.close();
    const LinhaHorarioTrabalho horario = LerHorarioFuncionario(tr, empresa, funcionario).value_or(LinhaHorarioTrabalho());
    folha_ = MontarFolhaPontoImpressa(dias, horario, ChavesFolhaPontoEmpresa(), semana);
    for (const LinhaFolhaPontoImpressa& l : std::as_const(folha_.linhas)) {
        QVector<QVariant> linha{l.dia.dia.isValid() ? l.dia.dia.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                                l.diaSemana,
                                l.dia.motivo,
                                l.dia.entrada01,
                                l.dia.saida01,
                                l.dia.entrada02,
                                l.dia.saida02};
        for (const QString& h : l.horas.textos())
            linha << h;
        dados_.addRow(linha);
    }
    return true;
}

void RelatorioFolhaPonto::montar()
{
    using namespace relatoriofolhaponto;
    report::Layout& l = relatorio_.layout();
    l.page.paper = QPageSize::A4;
    l.page.margins = QMarginsF(report::mm(10), report::mm(10), report::mm(10), report::mm(10));
    l.font = report::defaultFont(8);
    l.printIfEmpty = true;
    const double largura = l.width();

    report::Band& t = l.title;
    QFont empresa = report::defaultFont(12);
    empresa.setBold(true);
    empresa.setItalic(true);
    empresa.setUnderline(true);
    t.addComputed({0, 0, largura * 0.7, 18}, [this](const report::Context&) { return instituicao_; }).setFont(empresa);
    t.addComputed({largura * 0.7, 0, largura * 0.3, 18},
                  [this](const report::Context&) { return QStringLiteral("Folha Ponto Nº ") + numero_; },
                  QString(), Qt::AlignRight)
        .setBold()
        .setPointSize(11);
    t.addComputed({0, 28, largura, 12},
                  [this](const report::Context&) { return QStringLiteral("Funcionário....: ") + funcionario_; })
        .setPointSize(9);
    t.addComputed({0, 42, largura, 12},
                  [this](const report::Context&) { return QStringLiteral("Período...........: ") + periodo_; })
        .setPointSize(9);
    for (const Coluna& c : colunas)
        t.addLabel({c.x, 60, c.largura, 11}, QString::fromUtf8(c.titulo), Qt::AlignHCenter).setBold();
    t.addLine(73);
    t.height = 76;

    report::Band& d = l.detail;
    d.height = 13;
    for (const Coluna& c : colunas)
        d.addField({c.x, 1, c.largura, 11}, QString::fromLatin1(c.campo), QString(), Qt::AlignHCenter);

    report::Band& s = l.summary;
    s.addLine(2);
    s.addLabel({0, 6, 300, 12}, QStringLiteral("T.O.T.A.L. G.E.R.A.L....:")).setBold();
    for (int i = primeiraHora; i < int(std::size(colunas)); ++i) {
        const int indice = i - primeiraHora;
        s.addComputed({colunas[i].x, 6, colunas[i].largura, 12},
                      [this, indice](const report::Context&) { return folha_.total.textos().value(indice); },
                      QString(), Qt::AlignHCenter)
            .setBold();
    }
    const double assinatura = 200;
    s.addLine(70, 20, 20 + assinatura);
    s.addLabel({20, 73, assinatura, 12}, QStringLiteral("Responsável"), Qt::AlignHCenter);
    s.addLine(70, largura - 20 - assinatura, largura - 20);
    s.addLabel({largura - 20 - assinatura, 73, assinatura, 12}, QStringLiteral("Funcionário"), Qt::AlignHCenter);
    s.height = 90;
    CarimbarCodigoTelaRelatorio(l);
}
