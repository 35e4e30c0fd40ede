#include "hr/folha_ponto.h"

#include "hr/horas.h"
#include "platform/db/query.h"
#include "services/parsis.h"

namespace folhaponto {

int minutos(const LinhaHorarioTrabalho& h, const char* coluna)
{
    return HoraParaMinutos(h.value(QString::fromLatin1(coluna)));
}

// End minus start of a pair of schedule columns.
int duracao(const LinhaHorarioTrabalho& h, const char* inicio, const char* fim)
{
    return minutos(h, fim) - minutos(h, inicio);
}

// A period worked: 0 unless both times are typed and the exit comes after
// the entry; the coffee break taken off.
int trabalhado(const QString& entrada, const QString& saida, int cafe)
{
    if (HoraVazia(entrada) || HoraVazia(saida))
        return 0;
    const int w = HoraParaMinutos(saida) - HoraParaMinutos(entrada);
    return w > 0 ? w - cafe : 0;
}

} // namespace folhaponto

ChavesFolhaPonto ChavesFolhaPontoEmpresa()
{
    const Parsis& p = ParsisEmpresaAtual();
    return {p.ativo(QStringLiteral("USA_HORARIO_CAFE_FOLHA_PONTO")),
            p.ativo(QStringLiteral("CONSIDERA_SABADO_HORA_EXTRA"))};
}

void HorasDia::somar(const HorasDia& o)
{
    hn += o.hn;
    hf += o.hf;
    he += o.he;
    he100 += o.he100;
    dsr += o.dsr;
}

QStringList HorasDia::textos() const
{
    return {MinutosParaHora(hn), MinutosParaHora(hf), MinutosParaHora(he), MinutosParaHora(he100),
            MinutosParaHora(dsr)};
}

bool HoraVazia(const QString& texto)
{
    QString t = texto;
    return t.remove(QLatin1Char(':')).trimmed().isEmpty();
}

bool SabadoDiaUtil(const LinhaHorarioTrabalho& h, const ChavesFolhaPonto& chaves)
{
    return h.value(QStringLiteral("ENTRADA_SABADO")) != QLatin1String("00:00") &&
           h.value(QStringLiteral("SAIDA_SABADO")) != QLatin1String("00:00") && !chaves.sabadoHoraExtra;
}

HorasDia CalcularHorasDia(const DiaFolhaPonto& dia, const LinhaHorarioTrabalho& h, const ChavesFolhaPonto& chaves)
{
    using namespace folhaponto;
    const int semana = dia.dia.dayOfWeek(); // 1 Monday ... 7 Sunday
    const bool sabado = semana == 6;
    const bool domingo = semana == 7;
    const bool feriado = dia.motivo == MotivoFeriado;

    const int tolerancia = minutos(h, "MINUTOS_TOLERADOS");
    int b1 = 0, b2 = 0;
    if (chaves.usaHorarioCafe) {
        if (sabado) {
            b1 = b2 = duracao(h, "ENTRADA_CAFE_SABADO", "SAIDA_CAFE_SABADO");
        } else {
            b1 = duracao(h, "ENTRADA_CAFE_01_SEGUNDA_A_SEXTA", "SAIDA_CAFE_01_SEGUNDA_A_SEXTA");
            b2 = duracao(h, "ENTRADA_CAFE_02_SEGUNDA_A_SEXTA", "SAIDA_CAFE_02_SEGUNDA_A_SEXTA");
        }
    }
    const int w1 = trabalhado(dia.entrada01, dia.saida01, b1);
    const int w2 = trabalhado(dia.entrada02, dia.saida02, b2);

    const bool sabadoUtil = SabadoDiaUtil(h, chaves);
    int s1 = 0, s2 = 0;
    if (sabado) {
        if (sabadoUtil)
            s1 = duracao(h, "ENTRADA_SABADO", "SAIDA_SABADO");
    } else {
        s1 = duracao(h, "ENTRADA_01_SEGUNDA_A_SEXTA", "SAIDA_01_SEGUNDA_A_SEXTA");
        s2 = duracao(h, "ENTRADA_02_SEGUNDA_A_SEXTA", "SAIDA_02_SEGUNDA_A_SEXTA");
    }
    if (s1 > 0)
        s1 -= b1;
    if (s2 > 0)
        s2 -= b2;
    int s = s1 + s2;

    HorasDia r;
    if (domingo || feriado) {
        r.dsr = HoraParaMinutos(h.value(QStringLiteral("DSR")));
        s1 = s2 = s = 0;
    }
    int e1 = 0, e2 = 0, m1 = 0, m2 = 0;
    if (w1 < s1)
        m1 = s1 - w1;
    else
        e1 = w1 - s1;
    if (w2 < s2)
        m2 = s2 - w2;
    else
        e2 = w2 - s2;
    r.he = e1 + e2;
    r.hf = m1 + m2;
    if (r.he <= tolerancia)
        r.he = 0;
    if (r.hf <= tolerancia)
        r.hf = 0;
    const bool semNormais = domingo || feriado || dia.motivo == MotivoFalta || (sabado && !sabadoUtil);
    r.hn = semNormais ? 0 : s;
    if (feriado) {
        r.he100 = r.he;
        r.he = 0;
    }
    if (dia.motivo == MotivoAtestado)
        r.hf = 0;
    return r;
}

FolhaPontoImpressa MontarFolhaPontoImpressa(const QList<DiaFolhaPonto>& dias, const LinhaHorarioTrabalho& horario,
                                           const ChavesFolhaPonto& chaves, const QStringList& diasSemana)
{
    FolhaPontoImpressa f;
    for (qsizetype i = 0; i < dias.size(); ++i) {
        LinhaFolhaPontoImpressa l;
        l.dia = dias[i];
        l.diaSemana = i < diasSemana.size() ? diasSemana[i] : DiaSemanaFolhaPonto(dias[i].dia);
        l.horas = CalcularHorasDia(dias[i], horario, chaves);
        f.total.somar(l.horas);
        f.linhas << l;
    }
    return f;
}

QString DiaSemanaFolhaPonto(const QDate& dia)
{
    static const char* const nomes[] = {"Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom"};
    if (!dia.isValid())
        return {};
    return QString::fromLatin1(nomes[dia.dayOfWeek() - 1]);
}

QDate ProximoDiaFolhaPonto(const std::optional<QDate>& ultimoGuardado, const QDate& periodoInicial, const QDate& hoje)
{
    if (ultimoGuardado && ultimoGuardado->isValid())
        return ultimoGuardado->addDays(1);
    if (periodoInicial.isValid())
        return periodoInicial;
    return hoje;
}

std::array<QString, 4> HorariosPropostosFolhaPonto(const LinhaHorarioTrabalho& h, const QDate& dia)
{
    const QString zero = QStringLiteral("00:00");
    switch (dia.dayOfWeek()) {
    case 6:
        return {h.value(QStringLiteral("ENTRADA_SABADO")), h.value(QStringLiteral("SAIDA_SABADO")), zero, zero};
    case 7:
        return {zero, zero, zero, zero};
    default:
        return {h.value(QStringLiteral("ENTRADA_01_SEGUNDA_A_SEXTA")), h.value(QStringLiteral("SAIDA_01_SEGUNDA_A_SEXTA")),
                h.value(QStringLiteral("ENTRADA_02_SEGUNDA_A_SEXTA")), h.value(QStringLiteral("SAIDA_02_SEGUNDA_A_SEXTA"))};
    }
}

bool ProporHorariosFolhaPonto(DiaFolhaPonto& l, const std::optional<LinhaHorarioTrabalho>& horario)
{
    if (!horario || !l.dia.isValid())
        return false;
    if (!HoraVazia(l.entrada01) || !HoraVazia(l.saida01) || !HoraVazia(l.entrada02) || !HoraVazia(l.saida02))
        return false;
    const std::array<QString, 4> t = HorariosPropostosFolhaPonto(*horario, l.dia);
    l.entrada01 = t[0];
    l.saida01 = t[1];
    l.entrada02 = t[2];
    l.saida02 = t[3];
    return true;
}

QString AvisoDiaFolhaPonto(const QDate& dia, const QDate& inicial, const QDate& final, bool repetido)
{
    if (!dia.isValid())
        return {};
    if ((inicial.isValid() && dia < inicial) || (final.isValid() && dia > final))
        return QStringLiteral("O dia %1 está fora do período da Folha Ponto. Verifique...")
            .arg(dia.toString(QStringLiteral("dd/MM/yyyy")));
    if (repetido)
        return QStringLiteral("O dia %1 já foi lançado nesta Folha Ponto. Verifique...")
            .arg(dia.toString(QStringLiteral("dd/MM/yyyy")));
    return {};
}

std::optional<LinhaHorarioTrabalho> LerHorarioFuncionario(db::Transaction& tr, int empresa, int funcionario)
{
    db::Query q(tr, QStringLiteral("SELECT H.* FROM FUNCIONARIO F JOIN HORARIO_TRABALHO H ON H.EMPRESA = F.EMPRESA "
                                   "AND H.CADASTRO = F.HORARIO WHERE F.EMPRESA = :EMPRESA AND F.CADASTRO = :CADASTRO "
                                   "AND F.HORARIO > 0"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), funcionario);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    LinhaHorarioTrabalho h;
    for (int i = 0; i < q.fieldCount(); ++i)
        h.insert(q.field(i).name(), q.field(i).asString());
    return h;
}
