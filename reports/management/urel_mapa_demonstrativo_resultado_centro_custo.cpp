#include "reports/management/urel_mapa_demonstrativo_resultado_centro_custo.h"

#include "frames/relatorio_filtros.h"
#include "reports/management/plano_contas_empresas.h"
#include "platform/os/numbers.h"
#include "services/globais.h"
#include "services/mensagens.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

std::vector<LinhaDemonstrativo> DemonstrativoCentroCusto(
    const std::vector<ContaDemonstrativo>& grupos, const std::map<QString, std::vector<LinhaTituloDemonstrativo>>& receitas,
    const std::map<QString, std::vector<LinhaTituloDemonstrativo>>& despesas, const std::map<QString, QString>& descricoes)
{
    // One group per key: each company's chart lists its own.
    const auto chave = [](const ContaDemonstrativo& g) { return g.chave.isEmpty() ? g.planoContas : g.chave; };
    std::vector<ContaDemonstrativo> unicos;
    for (const ContaDemonstrativo& g : grupos)
        if (std::none_of(unicos.begin(), unicos.end(),
                         [&](const ContaDemonstrativo& u) { return chave(u) == chave(g); }))
            unicos.push_back(g);
    std::vector<LinhaDemonstrativo> linhas =
        MontarDemonstrativo(unicos, receitas, despesas, ProfundidadeDemonstrativo::PorMes);
    const auto participacao = [](double parte, double base) {
        return base == 0 ? 0.0 : os::roundHalfAway(100 - (base - parte) / base * 100, 2);
    };
    double grupo = 0, receitasTotal = 0;
    for (LinhaDemonstrativo& l : linhas) {
        const bool resultado = l.tipo == QLatin1String("Total") && l.nivel == 2;
        if (l.nivel == 1 && l.tipo == QLatin1String("Receita"))
            receitasTotal = l.total.value_or(0);
        if ((l.nivel == 3 || l.nivel == 4 || resultado) && !l.total) {
            l.total = 0.0;
            l.percentual = 0.0;
        }
        if (l.nivel == 3)
            grupo = *l.total;
        if (l.nivel == 4) {
            // The account's own description; the one its code has otherwise.
            const auto it = descricoes.find(l.planoContas);
            l.descricao = QString(19, QLatin1Char(' '))
                          + (!l.titulo.descricaoConta.isEmpty() ? l.titulo.descricaoConta
                             : it == descricoes.end()           ? QString()
                                                                : it->second);
            l.percentual = participacao(*l.total, grupo);
        }
        if (resultado)
            l.percentual = participacao(*l.total, receitasTotal);
    }
    return linhas;
}

Tfrmrel_mapa_demonstrativo_resultado_centro_custo::Tfrmrel_mapa_demonstrativo_resultado_centro_custo(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_demonstrativo_resultado_centro_custo"),
                     QStringLiteral("Mapa do Demonstrativo de Resultado por Centro de Custo..."), pai)
{
    adicionarSecao(QStringLiteral("gbopcao_filtro"), QStringLiteral(" Opções de Filtro "));
    cbfiltrar_empresa = adicionarCaixa(QStringLiteral("cbfiltrar_empresa"), QStringLiteral("Empresa"), false);
    edtempresa = adicionarCodigo(QStringLiteral("empresa"), QStringLiteral("nome_empresa"), cadastros::empresa(),
                                 QStringLiteral("Empresa"));
    cbfiltrar_data = adicionarCaixa(QStringLiteral("cbfiltrar_data"), QStringLiteral("Emissão"), true);
    periodo = adicionarPeriodoDosMapas(QStringLiteral("Informado"));
    cbfiltrar_centro_custo =
        adicionarCaixa(QStringLiteral("cbfiltrar_centro_custo"), QStringLiteral("Centro de Custo"), false);
    edtcentro_custo = adicionarCodigo(QStringLiteral("centro_custo"), QStringLiteral("descricao_centro_custo"),
                                      cadastros::centroCusto(), QStringLiteral("Centro de Custo"));
    for (CampoCodigoRelatorio* c : {edtempresa, edtcentro_custo})
        c->edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), c->edit));
    filtroDaCaixa(cbfiltrar_empresa, ControlesCodigo(edtempresa));
    filtroDaCaixa(cbfiltrar_data,
                  {periodo.inicial->rotulo, periodo.inicial->edit, periodo.final->rotulo, periodo.final->edit},
                  [this] { periodo.mesAtual(); });
    filtroDaCaixa(cbfiltrar_centro_custo, ControlesCodigo(edtcentro_custo));
    // The fields start empty, the period too.
    adicionarPadrao([this] {
        edtempresa->definir(QString(), QString());
        edtcentro_custo->definir(QString(), QString());
        periodo.inicial->edit->clear();
        periodo.final->edit->clear();
    });
    usarBotaoFiltrar(false);
    imprimirDeTbtemp(true);

    LayoutRelatorio& lr = adicionarLayout(QStringLiteral("qr"));
    lr.papelDoDialogo = false;
    report::Layout& l = lr.relatorio.layout();
    l.font = report::defaultFont(8);
    MontarCabecalhoPadrao(l);
    using report::px;
    const double linha = px(14);
    l.columnHeader.height = linha + px(3);
    l.columnHeader.addLabel(QRectF(0, 0, px(420), linha), QStringLiteral("Descrição"), Qt::AlignLeft).setBold();
    l.columnHeader.addLabel(QRectF(px(424), 0, px(50), linha), QStringLiteral("Mês"), Qt::AlignLeft).setBold();
    l.columnHeader.addLabel(QRectF(px(480), 0, px(130), linha), QStringLiteral("Total"), Qt::AlignRight).setBold();
    l.columnHeader.addLabel(QRectF(px(614), 0, px(100), linha), QStringLiteral("% Perc."), Qt::AlignRight).setBold();
    l.columnHeader.addLine(linha + px(1));
    l.detail.height = linha;
    const auto campo = [&](double x, double w, const QString& nome, const QString& mascara, Qt::Alignment a) {
        l.detail.addField(QRectF(px(x), 0, px(w), linha), nome, mascara, a)
            .setPrintWhen([nome](const report::Context& c) { return !c.value(nome).isNull(); });
    };
    campo(0, 420, QStringLiteral("DESCRICAO_PLANO_CONTAS"), QString(), Qt::AlignLeft);
    campo(424, 50, QStringLiteral("MES"), QString(), Qt::AlignLeft);
    campo(480, 130, QStringLiteral("TOTAL"), QStringLiteral(",0.00"), Qt::AlignRight);
    campo(614, 100, QStringLiteral("PERCENTUAL"), QStringLiteral(",0.00"), Qt::AlignRight);
    l.summary.height = px(4);
    l.summary.addLine(px(1));
    MontarRodapePadrao(l);
    // The boxes' defaults show and hide fields: set before the screen takes its size.
    definirPadroesNaCriacao(true);
    concluirMontagem();
    adjustSize();
}

QString Tfrmrel_mapa_demonstrativo_resultado_centro_custo::montarTitulo()
{
    return QStringLiteral("Mapa do Demonstrativo de Resultados por Centro de Custo de ") + periodo.inicial->texto() +
           QStringLiteral(" à ") + periodo.final->texto();
}

void Tfrmrel_mapa_demonstrativo_resultado_centro_custo::validarFiltros()
{
    if (cbfiltrar_empresa->isChecked()) {
        edtempresa->conferirDigitado();
        if (edtempresa->nome->text().isEmpty()) {
            edtempresa->edit->setFocus();
            MensagemAtencao(QStringLiteral("Empresa não Informado. Preencha o Campo para Continuar..."), true);
        }
    }
    if (!cbfiltrar_data->isChecked()) {
        cbfiltrar_data->setFocus();
        MensagemAtencao(QStringLiteral("Data de Emissão não Informado ou Inválido. Verifique..."), true);
    }
    if (cbfiltrar_centro_custo->isChecked()) {
        // Read again in the company chosen now: a code it lacks is refused
        // where it was typed.
        edtcentro_custo->conferirDigitado();
        if (edtcentro_custo->nome->text().isEmpty()) {
            edtcentro_custo->edit->setFocus();
            MensagemAtencao(QStringLiteral("Centro de Custo não Informado. Preencha o Campo para Continuar..."), true);
        }
    }
}

void Tfrmrel_mapa_demonstrativo_resultado_centro_custo::montarConsulta(SqlRelatorio& sql)
{
    // The groups: the third-level accounts of the company's chart (every
    // company's without the company filter).
    sql << QStringLiteral("SELECT EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO FROM PLANO_CONTAS");
    if (cbfiltrar_empresa->isChecked()) {
        sql << QStringLiteral("WHERE EMPRESA = :EMPRESA");
        sql.parametro(QStringLiteral("EMPRESA"), edtempresa->valor());
    }
    sql << QStringLiteral("ORDER BY CADASTRO, EMPRESA");
}

std::map<QString, std::vector<LinhaTituloDemonstrativo>>
Tfrmrel_mapa_demonstrativo_resultado_centro_custo::lerSecao(bool receitas, const GruposDemonstrativoEmpresas& grupos,
                                                            std::map<QString, QString>& descricoes)
{
    SqlRelatorio sql;
    sql << QStringLiteral("SELECT C.PLANO_CONTAS, PC.DESCRICAO DESCRICAO, EXTRACT(YEAR FROM C.EMISSAO) ANO,")
        << QStringLiteral("EXTRACT(MONTH FROM C.EMISSAO) MES, SUM(C.VALOR) VALOR, C.EMPRESA")
        << (receitas ? QStringLiteral("FROM RECEBER C") : QStringLiteral("FROM PAGAR C"))
        << QStringLiteral("LEFT OUTER JOIN PLANO_CONTAS PC ON (PC.EMPRESA = C.EMPRESA AND PC.CADASTRO = C.PLANO_CONTAS)")
        << QStringLiteral("WHERE C.EMISSAO >= :DATA_INICIAL AND C.EMISSAO < :DATA_SEGUINTE AND C.PLANO_CONTAS IS NOT NULL");
    sql.parametro(QStringLiteral("DATA_INICIAL"), QDateTime(periodo.inicial->dataValida(), QTime(0, 0)));
    sql.parametro(QStringLiteral("DATA_SEGUINTE"), QDateTime(periodo.final->dataValida().addDays(1), QTime(0, 0)));
    if (cbfiltrar_empresa->isChecked()) {
        sql << QStringLiteral("AND C.EMPRESA = :EMPRESA");
        sql.parametro(QStringLiteral("EMPRESA"), edtempresa->valor());
    }
    if (cbfiltrar_centro_custo->isChecked()) {
        sql << QStringLiteral("AND C.CENTRO_CUSTO = :CENTRO_CUSTO");
        sql.parametro(QStringLiteral("CENTRO_CUSTO"), edtcentro_custo->valor());
    }
    sql << QStringLiteral("GROUP BY C.PLANO_CONTAS, PC.DESCRICAO, 3, 4, C.EMPRESA")
        << QStringLiteral("ORDER BY C.PLANO_CONTAS, 3, 4, C.EMPRESA");
    db::Query q(*trgeral);
    sql.aplicar(q);
    q.open();
    ++consultas;
    comandosTitulos << q.sql();
    std::map<QString, std::vector<LinhaTituloDemonstrativo>> r;
    for (q.first(); !q.eof(); q.next()) {
        LinhaTituloDemonstrativo t;
        t.planoContas = q.field(0).asString();
        // Third level and below count under their group; first or second
        // level, or an empty account, under none.
        const auto segmento = [&](int inicio) { return t.planoContas.mid(inicio, 2).trimmed(); };
        if (segmento(0).isEmpty() || segmento(3).isEmpty() || segmento(6).isEmpty())
            continue;
        // Each company's account in its own company's group.
        const QString grupo = grupos.chave(q.field(5).asInt(), t.planoContas);
        if (grupo.isEmpty())
            continue;
        descricoes.emplace(t.planoContas, q.field(1).asString());
        t.descricaoConta = q.field(1).asString();
        t.mes = QStringLiteral("%1/%2").arg(q.field(3).asInt(), 2, 10, QLatin1Char('0')).arg(q.field(2).asInt());
        t.valor = q.field(4).asDouble();
        SomarMesDemonstrativo(r[grupo], t);
    }
    for (auto& [grupo, linhas] : r)
        OrdenarMesesDemonstrativo(linhas);
    return r;
}

bool Tfrmrel_mapa_demonstrativo_resultado_centro_custo::carregarDados()
{
    EscopoProgresso progresso(QStringLiteral("Filtrando os Dados. Aguarde..."));
    consultas = 1;
    comandosTitulos.clear();
    // The groups: the chart's third-level accounts; every company's, one
    // where the companies share it, without the company filter.
    const GruposDemonstrativoEmpresas grupos = GruposDemonstrativo(PlanoContasEmpresas(*query1));
    std::map<QString, QString> descricoes;
    const auto receitas = lerSecao(true, grupos, descricoes);
    const auto despesas = lerSecao(false, grupos, descricoes);
    const std::vector<LinhaDemonstrativo> linhas =
        DemonstrativoCentroCusto(grupos.contas, receitas, despesas, descricoes);
    tbtemp->close();
    tbtemp->clearFields();
    tbtemp->addField(QStringLiteral("SEQUENCIA"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("TIPO"), db::FieldType::VarChar, 10);
    tbtemp->addField(QStringLiteral("NIVEL"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("PLANO_CONTAS"), db::FieldType::VarChar, 20);
    tbtemp->addField(QStringLiteral("DESCRICAO_PLANO_CONTAS"), db::FieldType::VarChar, 300);
    tbtemp->addField(QStringLiteral("MES"), db::FieldType::VarChar, 7);
    tbtemp->addField(QStringLiteral("TOTAL"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("PERCENTUAL"), db::FieldType::Double);
    tbtemp->open();
    int sequencia = 0, contasMeses = 0;
    for (const LinhaDemonstrativo& l : linhas) {
        const auto opcional = [](const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); };
        if (l.nivel == 4)
            ++contasMeses;
        tbtemp->appendRecord({++sequencia, l.tipo, l.nivel, l.planoContas, l.descricao,
                              db::textOrNull(l.mes), opcional(l.total), opcional(l.percentual)});
    }
    if (contasMeses == 0) {
        MensagemAtencao(QStringLiteral("Não existem registros para serem exibidos. Verifique..."), true);
        return false;
    }
    tbtemp->first();
    return true;
}
