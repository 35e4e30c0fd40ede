#include "reports/titles/urel_mapa_contas_pagar_detalhado_retroativo.h"

#include "reports/titles/layout_titulos.h"
#include "reports/titles/regras_relatorios_receber.h"
#include "frames/relatorio_filtros.h"
#include "services/globais.h"

#include <QDateTime>

namespace {

} // namespace

Tfrmrel_mapa_contas_pagar_detalhado_retroativo::Tfrmrel_mapa_contas_pagar_detalhado_retroativo(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_contas_pagar_detalhado_retroativo"),
                     QStringLiteral("Mapa das Contas a Pagar Detalhado ( Retroativo  )..."), pai)
{
    edtdata_referencia = adicionarData(QStringLiteral("edtdata_referencia"), QStringLiteral("Data Referência"));
    tipo_fornecedor = adicionarFaixaCodigos(QStringLiteral("tipo_fornecedor"), QStringLiteral("descricao_tipo_fornecedor"),
                                            cadastros::tipoFornecedor(),
                                            {QStringLiteral("Tipo Fornec."), QStringLiteral("Tipo Fornec.")});
    fornecedor = adicionarFaixaCodigos(QStringLiteral("fornecedor"), QStringLiteral("nome_fornecedor"),
                                       cadastros::fornecedor(),
                                       {QStringLiteral("Fornec. Inicial"), QStringLiteral("Fornec. Final")});
    imprimirDeTbtemp(true);
    montarLayout(adicionarLayout(QStringLiteral("qr_windows")));
    montarLayout(adicionarLayout(QStringLiteral("qr_dos"), true));
    definirAposSaida(AposSaida::FecharTela);
    definirPadroesNaCriacao(true);
    concluirMontagem();
    adjustSize();
}

QString Tfrmrel_mapa_contas_pagar_detalhado_retroativo::montarTitulo()
{
    // The date is checked before anything is read (the progress window never opens on a bad one).
    edtdata_referencia->dataValida();
    return QStringLiteral("Mapa das Contas a Pagar Detalhado dos Vencimentos ( Retroativo ) em Aberto até ")
           + edtdata_referencia->texto();
}

void Tfrmrel_mapa_contas_pagar_detalhado_retroativo::montarConsulta(SqlRelatorio& sql)
{
    const QDate referencia = edtdata_referencia->dataValida();
    // A payment or an issue timed on the reference day counts as made by then.
    const QDateTime depois(referencia.addDays(1), QTime(0, 0));
    const auto somaDepois = [](const QString& coluna, const QString& apelido, const QString& nome) {
        return QStringLiteral("(SELECT SUM(%2.%1) FROM IT_PAGAR %2 WHERE %2.EMPRESA = P.EMPRESA AND "
                              "%2.DOCUMENTO = P.DOCUMENTO AND %2.FORNECEDOR = P.FORNECEDOR AND %2.NUMERO = P.NUMERO "
                              "AND %2.SERIE = P.SERIE AND %2.SEQ = P.SEQ AND %2.DATA >= :DATA_SEGUINTE) %3,")
            .arg(coluna, apelido, nome);
    };
    sql << QStringLiteral("SELECT P.EMPRESA P_EMPRESA, P.DOCUMENTO P_DOCUMENTO, P.FORNECEDOR P_FORNECEDOR, P.NUMERO")
        << QStringLiteral("P_NUMERO, P.SERIE P_SERIE, P.SEQ P_SEQ, P.EMISSAO P_EMISSAO, P.VENCIMENTO")
        << QStringLiteral("P_VENCIMENTO, F.NOME F_NOME, P.VALOR P_VALOR, P.SALDO P_SALDO, P.VALOR_PAGO")
        << QStringLiteral("P_VALOR_PAGO, P.DESCONTO P_DESCONTO, P.JURO P_JURO,")
        << somaDepois(QStringLiteral("VALOR"), QStringLiteral("I_01"), QStringLiteral("I_VALOR_PAGO"))
        << somaDepois(QStringLiteral("JURO"), QStringLiteral("I_02"), QStringLiteral("I_JURO"))
        << somaDepois(QStringLiteral("DESCONTO"), QStringLiteral("I_03"), QStringLiteral("I_DESCONTO"))
        // The first purchase invoice behind the title: two matching entries list it once.
        << SubconsultaSegmentacaoPagar()
        << QStringLiteral("FROM PAGAR P")
        << QStringLiteral("LEFT OUTER JOIN FORNECEDOR F ON(F.EMPRESA = P.EMPRESA")
        << QStringLiteral("AND F.CADASTRO = P.FORNECEDOR)")
        << QStringLiteral("WHERE P.EMPRESA = :EMPRESA")
        << QStringLiteral("AND P.EMISSAO < :DATA_SEGUINTE")
        << QStringLiteral("AND P.FORNECEDOR BETWEEN :FORNECEDOR_INICIAL AND :FORNECEDOR_FINAL")
        << QStringLiteral("AND F.TIPO_FORNECEDOR BETWEEN :TIPO_FORNECEDOR_INICIAL AND :TIPO_FORNECEDOR_FINAL")
        << QStringLiteral("ORDER BY P.EMPRESA, F.NOME, P.FORNECEDOR, P.EMISSAO, P.DOCUMENTO, P.NUMERO, P.SERIE,")
        << QStringLiteral("P.SEQ, P.VENCIMENTO, P.VALOR, P.SALDO, P.VALOR_PAGO, P.DESCONTO, P.JURO");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    sql.parametro(QStringLiteral("DATA_SEGUINTE"), depois);
    sql.parametro(QStringLiteral("FORNECEDOR_INICIAL"), fornecedor.inicial->valor());
    sql.parametro(QStringLiteral("FORNECEDOR_FINAL"), fornecedor.final->valor());
    sql.parametro(QStringLiteral("TIPO_FORNECEDOR_INICIAL"), tipo_fornecedor.inicial->valor());
    sql.parametro(QStringLiteral("TIPO_FORNECEDOR_FINAL"), tipo_fornecedor.final->valor());
}

bool Tfrmrel_mapa_contas_pagar_detalhado_retroativo::carregarDados()
{
    using db::FieldType;
    tbtemp->close();
    tbtemp->clearFields();
    tbtemp->addField(QStringLiteral("DOCUMENTO"), FieldType::VarChar, 2);
    tbtemp->addField(QStringLiteral("FORNECEDOR"), FieldType::Integer);
    tbtemp->addField(QStringLiteral("NUMERO"), FieldType::Integer);
    tbtemp->addField(QStringLiteral("SEQ"), FieldType::Integer);
    tbtemp->addField(QStringLiteral("NOME_FORNECEDOR"), FieldType::VarChar, 50);
    tbtemp->addField(QStringLiteral("EMISSAO"), FieldType::Date);
    tbtemp->addField(QStringLiteral("VENCIMENTO"), FieldType::Date);
    for (const char* campo : {"VALOR", "VALOR_PAGO", "DESCONTO", "JURO", "SALDO"})
        tbtemp->addField(QString::fromLatin1(campo), FieldType::Double);
    tbtemp->addField(QStringLiteral("SEGMENTACAO"), FieldType::VarChar, 10);
    tbtemp->open();
    EscopoProgresso progresso(QStringLiteral("Filtrando os Dados. Aguarde..."));
    progresso.contar(query1->recordCount(), QStringLiteral("Atualizando os dados. Aguarde..."));
    LinhasTabelaTrabalho linhas(*tbtemp);
    for (query1->first(); !query1->eof(); query1->next()) {
        progresso.avancar();
        const auto p = PosicaoNaData(LerTituloRetroativo(*query1, QStringLiteral("P_"), QStringLiteral("VALOR_PAGO"),
                                                         QStringLiteral("JURO"), QStringLiteral("DESCONTO")));
        if (!p)
            continue;
        linhas.adicionar({query1->field(QStringLiteral("P_DOCUMENTO")).asString().left(2),
                          query1->field(QStringLiteral("P_FORNECEDOR")).value(),
                          query1->field(QStringLiteral("P_NUMERO")).value(), query1->field(QStringLiteral("P_SEQ")).value(),
                          query1->field(QStringLiteral("F_NOME")).asString().left(50),
                          DiaCampo(query1->field(QStringLiteral("P_EMISSAO"))),
                          DiaCampo(query1->field(QStringLiteral("P_VENCIMENTO"))),
                          ValorCampoCentavos(query1->field(QStringLiteral("P_VALOR"))), p->valorRecebido, p->descontoConcedido,
                          p->jurosRecebido, p->saldo, query1->field(QStringLiteral("SEGMENTACAO")).asString()});
    }
    progresso.concluir();
    linhas.carregar();
    return !tbtemp->isEmpty();
}

void Tfrmrel_mapa_contas_pagar_detalhado_retroativo::montarLayout(LayoutRelatorio& lr)
{
    report::Layout& l = lr.relatorio.layout();
    MontarCabecalhoPadrao(l);
    if (!lr.texto)
        l.font = report::defaultFont(7);
    const QString m = QStringLiteral(",0.00");
    const ColunasTitulos cols(
        l, lr.texto,
        {{QStringLiteral("Seg"), CampoTitulo(QStringLiteral("SEGMENTACAO")), {}, 0, 35},
         {QStringLiteral("Doc"), CampoTitulo(QStringLiteral("DOCUMENTO")), {}, 37, 25},
         {QStringLiteral("Número"), CampoTitulo(QStringLiteral("NUMERO")), {}, 64, 55, true},
         {QStringLiteral("Parc."), CampoTitulo(QStringLiteral("SEQ")), {}, 121, 30, true},
         {QStringLiteral("Emissão"), CampoData(QStringLiteral("EMISSAO")), {}, 160, 60},
         {QStringLiteral("Vencto"), CampoData(QStringLiteral("VENCIMENTO")), {}, 222, 60},
         {QStringLiteral("Valor"), CampoTitulo(QStringLiteral("VALOR")), m, 284, 85, true},
         {QStringLiteral("Valor Pago"), CampoTitulo(QStringLiteral("VALOR_PAGO")), m, 371, 85, true},
         {QStringLiteral("Desconto"), CampoTitulo(QStringLiteral("DESCONTO")), m, 458, 80, true},
         {QStringLiteral("Juros"), CampoTitulo(QStringLiteral("JURO")), m, 540, 80, true},
         {QStringLiteral("Saldo"), CampoTitulo(QStringLiteral("SALDO")), m, 622, 95, true}});
    cols.cabecalho(l.columnHeader);
    cols.detalhe(l.detail);
    auto& g = l.addGroup(QStringLiteral("fornecedor"), QStringList{QStringLiteral("FORNECEDOR")});
    cols.texto(g.header, 0, [](const report::Context& c) {
        return c.text(QStringLiteral("FORNECEDOR")) + QStringLiteral(" - ") + c.text(QStringLiteral("NOME_FORNECEDOR"));
    }).setBold(!lr.texto);
    const QStringList somas{QStringLiteral("Valor"), QStringLiteral("Valor Pago"), QStringLiteral("Desconto"),
                            QStringLiteral("Juros"), QStringLiteral("Saldo")};
    cols.totais(g.footer, TextoFixo(QStringLiteral("T.O.T.A.L    F.O.R.N.E.C.E.D.O.R...:")), somas);
    cols.totais(l.summary, TextoFixo(QStringLiteral("T.O.T.A.L    G.E.R.A.L...:")), somas);
    MontarRodapePadrao(l);
}
