#include "payables/ucons_historico_contas_pagar.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "parties/historico_cliente.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "treasury/estorno_pagamento_pagar.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString dataPagarTela(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

DeclaracaoHistoricoTitulos declaracaoHistoricoPagar()
{
    return {QStringLiteral("Histórico do Contas a Pagar..."),
            {QStringLiteral("Doc."), QStringLiteral("Número"), QStringLiteral("Série"), QStringLiteral("Parc."),
             QStringLiteral("Fornec."), QStringLiteral("Razão Social / Nome do Fornecedor"), QStringLiteral("Referência"),
             QStringLiteral("Emissão"), QStringLiteral("Vecto"), QStringLiteral("Valor"), QStringLiteral("Saldo")},
            {40, 70, 40, 40, 60, 260, 200, 80, 80, 90, 90},
            QStringLiteral("Consultar pelo Fornecedor ( F2 )"),
            QStringLiteral("Nome do Fornecedor")};
}

} // namespace

Tfrmcons_historico_contas_pagar::Tfrmcons_historico_contas_pagar(QWidget* parent)
    : TfrmHistoricoTitulos(QStringLiteral("frmcons_historico_contas_pagar"), declaracaoHistoricoPagar(), parent)
{
}

QList<LinhaTelaHistorico> Tfrmcons_historico_contas_pagar::lerHistorico(SituacaoHistorico situacao, ModoHistorico modo,
                                                                        const QString& texto, bool crescente, int limite)
{
    db::Transaction tr(dm->Interbase);
    titulos_ = ListarHistoricoPagar(tr, situacao, modo, texto, crescente, limite);
    tr.commit();
    const QDate hoje = HojeEstacao();
    QList<LinhaTelaHistorico> r;
    for (const TituloHistoricoPagar& h : titulos_) {
        const TituloPagar& t = h.titulo;
        // Paid in blue, overdue with a balance in red.
        const QColor cor = t.saldo == 0                                     ? QColor(Qt::blue)
                           : t.vencimento.isValid() && t.vencimento < hoje ? QColor(Qt::red)
                                                                           : QColor();
        r.append({LinhaHistoricoPagar(h),
                  {t.chave.documento, QString::number(t.chave.numero), t.chave.serie, QString::number(t.chave.seq),
                   QString::number(t.chave.fornecedor), h.nomeFornecedor, t.referencia, dataPagarTela(t.emissao),
                   dataPagarTela(t.vencimento), os::formatNumber(t.valor, 2), os::formatNumber(t.saldo, 2)},
                  cor});
    }
    return r;
}

void Tfrmcons_historico_contas_pagar::abrirLinha(int linha)
{
    const TituloPagar& t = titulos_[linha].titulo;
    TipoDocumento = t.chave.documento;
    FornecedorAtual = t.chave.fornecedor;
    NumeroDocumento = t.chave.numero;
    SerieDocumento = t.chave.serie;
    SequenciaDocumento = t.chave.seq;
    AbrirTituloHistoricoPagar();
}

QString ClasseTituloHistoricoPagar(const QString& documento)
{
    return documento == QLatin1String("CF")
               ? QStringLiteral("Tfrmcons_historico_fornecedor_contas_pagar_conhecimento_frete")
               : QStringLiteral("Tfrmcons_historico_fornecedor_contas_pagar");
}

void AbrirTituloHistoricoPagar()
{
    AbrirFormulario(ClasseTituloHistoricoPagar(TipoDocumento), nullptr, true);
}

// ---- The title views ---------------------------------------------------------

Tfrmcons_historico_fornecedor_contas_pagar::Tfrmcons_historico_fornecedor_contas_pagar(QWidget* parent)
    : Tfrmcons_historico_fornecedor_contas_pagar(QStringLiteral("frmcons_historico_fornecedor_contas_pagar"), false,
                                                 parent)
{
}

Tfrmcons_historico_fornecedor_contas_pagar_conhecimento_frete::
    Tfrmcons_historico_fornecedor_contas_pagar_conhecimento_frete(QWidget* parent)
    : Tfrmcons_historico_fornecedor_contas_pagar(
          QStringLiteral("frmcons_historico_fornecedor_contas_pagar_conhecimento_frete"), true, parent)
{
}

Tfrmcons_historico_fornecedor_contas_pagar::Tfrmcons_historico_fornecedor_contas_pagar(const QString& nomeFormulario,
                                                                                       bool conhecimentos,
                                                                                       QWidget* parent)
    : TfrmVisaoHistorico(nomeFormulario, QStringLiteral("Consulta do Título do Fornecedor..."), parent)
{
    montar(conhecimentos);
}

void Tfrmcons_historico_fornecedor_contas_pagar::montar(bool conhecimentos)
{
    qrpagar = novaConsulta();
    qrit_pagar = novaConsulta();
    qrcheque = novaConsulta();
    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    raiz->addLayout(g);
    const auto ligar = [&](int linha, int coluna, const char* rotulo, const char* dados, int casas = -1, int colunas = 1) {
        QLineEdit* e = TfrmVisaoHistorico::campo(g, linha, coluna, QString::fromUtf8(rotulo), QLatin1String(dados), casas,
                                                 colunas);
        campos_.append({QString::fromUtf8(rotulo), e});
    };
    ligar(0, 0, "Razão Social / Nome do Fornecedor", "NOME_FORNECEDOR", -1, 4);
    ligar(1, 0, "Endereço", "ENDERECO_FORNECEDOR", -1, 2);
    ligar(1, 2, "Cidade", "CIDADE_FORNECEDOR", -1, 2);
    ligar(2, 0, "Emissão", "EMISSAO");
    ligar(2, 1, "Vencimento", "VENCIMENTO");
    ligar(2, 2, "Doc", "DOCUMENTO");
    ligar(2, 3, "Número", "NUMERO");
    ligar(3, 0, "Parcela", "SEQ");
    ligar(3, 1, "Valor Título", "VALOR", 2);
    ligar(3, 2, "Valor Pago", "VALOR_PAGO", 2);
    ligar(3, 3, "Saldo Título", "SALDO", 2);
    ligar(4, 0, "Referência", "REFERENCIA", -1, 4);

    const auto vincular = [](db::Query& q) {
        VincularChaveTituloPagar(q,
                                 {TipoDocumento, FornecedorAtual, NumeroDocumento, SerieDocumento, SequenciaDocumento});
    };
    qrpagar->setSql(QStringLiteral(
        "SELECT P.DOCUMENTO, P.NUMERO, P.SEQ, CAST(P.EMISSAO AS DATE) EMISSAO, CAST(P.VENCIMENTO AS DATE) VENCIMENTO, "
        "P.VALOR, P.VALOR_PAGO, P.SALDO, P.REFERENCIA, F.NOME NOME_FORNECEDOR, "
        "TRIM(COALESCE(F.ENDERECO, '') || ' ' || COALESCE(F.BAIRRO, '')) ENDERECO_FORNECEDOR, "
        "TRIM(COALESCE(F.CEP, '') || ' ' || COALESCE(C.NOME, '') || ' ' || COALESCE(C.ESTADO, '')) CIDADE_FORNECEDOR "
        "FROM PAGAR P LEFT JOIN FORNECEDOR F ON F.EMPRESA = P.EMPRESA AND F.CADASTRO = P.FORNECEDOR "
        "LEFT JOIN CIDADE C ON C.CADASTRO = F.CIDADE WHERE P.EMPRESA = :EMPRESA AND P.DOCUMENTO = :DOCUMENTO AND "
        "P.FORNECEDOR = :FORNECEDOR AND P.NUMERO = :NUMERO AND P.SERIE = :SERIE AND P.SEQ = :SEQ"));
    vincular(*qrpagar);
    qrpagar->open();
    mostrarLinha(*qrpagar);

    QList<ui::ColumnSpec> itens = {
        ColunaHistorico("ITEM", "Item", 40),        ColunaHistorico("DATA", "Data", 80),
        ColunaHistorico("HORA", "Hora", 45),        ColunaHistorico("PERCENTUAL_JUROS", "% Juro", 55, ",0.00"),
        ColunaHistorico("JURO", "Juro", 70, ",0.00"), ColunaHistorico("PERCENTUAL_DESCONTO", "% Desc", 55, ",0.00"),
        ColunaHistorico("DESCONTO", "Desconto", 70, ",0.00"), ColunaHistorico("VALOR", "Valor", 80, ",0.00"),
        ColunaHistorico("CONTA", "Conta", 50),      ColunaHistorico("DESCRICAO_CONTA", "Descrição da Conta", 180),
        ColunaHistorico("FORMA_PAGAMENTO", "F.P.", 40), ColunaHistorico("DESCRICAO_FORMA", "Forma de Pagamento", 150)};
    QList<ui::ColumnSpec> cheques = {
        ColunaHistorico("ITEM", "Item", 40),          ColunaHistorico("CONTA", "Conta", 50),
        ColunaHistorico("DESCRICAO_CONTA", "Descrição da Conta", 180), ColunaHistorico("NUMERO_CHEQUE", "Nº Cheque", 70),
        ColunaHistorico("EMISSAO", "Emissão", 80),    ColunaHistorico("VENCIMENTO", "Vencto", 80),
        ColunaHistorico("VALOR", "Valor", 80, ",0.00"), ColunaHistorico("OBSERVACAO", "Observação", 200)};
    if (conhecimentos) {
        // The freight-bill view's lists have no "Item" column.
        itens.removeFirst();
        cheques.removeFirst();
    }
    dbit_pagar = grade(QStringLiteral("dbit_pagar"), *qrit_pagar, itens);
    raiz->addWidget(dbit_pagar);
    raiz->addWidget(new QLabel(QStringLiteral("Cheques Emitidos"), this));
    dbcheque_emitido = grade(QStringLiteral("dbcheque_emitido"), *qrcheque, cheques);
    raiz->addWidget(dbcheque_emitido);
    qrit_pagar->setSql(QStringLiteral(
        "SELECT I.ITEM, CAST(I.DATA AS DATE) DATA, I.HORA, I.PERCENTUAL_JUROS, I.JURO, I.PERCENTUAL_DESCONTO, I.DESCONTO, "
        "I.VALOR, I.CONTA, CO.DESCRICAO DESCRICAO_CONTA, I.FORMA_PAGAMENTO, FP.DESCRICAO DESCRICAO_FORMA FROM IT_PAGAR I "
        "LEFT JOIN CONTA CO ON CO.EMPRESA = I.EMPRESA AND CO.CADASTRO = I.CONTA LEFT JOIN FORMA_PAGAMENTO FP ON "
        "FP.EMPRESA = I.EMPRESA AND FP.CADASTRO = I.FORMA_PAGAMENTO WHERE I.EMPRESA = :EMPRESA AND I.DOCUMENTO = "
        ":DOCUMENTO AND I.FORNECEDOR = :FORNECEDOR AND I.NUMERO = :NUMERO AND I.SERIE = :SERIE AND I.SEQ = :SEQ "
        "ORDER BY I.EMPRESA, I.DOCUMENTO, I.FORNECEDOR, I.NUMERO, I.SERIE, I.SEQ, I.ITEM"));
    // One row per item: the cheque's columns empty for an item without one.
    qrcheque->setSql(QStringLiteral(
        "SELECT I.ITEM, CH.CONTA, CO.DESCRICAO DESCRICAO_CONTA, CH.NUMERO_CHEQUE, CAST(CH.EMISSAO AS DATE) EMISSAO, "
        "CAST(CH.VENCIMENTO AS DATE) VENCIMENTO, CH.VALOR, CH.OBSERVACAO FROM IT_PAGAR I LEFT JOIN CHEQUE_EMITIDO CH ON "
        "CH.EMPRESA = I.EMPRESA AND CH.NUMERO = I.CHEQUE_EMITIDO LEFT JOIN CONTA CO ON CO.EMPRESA = CH.EMPRESA AND "
        "CO.CADASTRO = CH.CONTA WHERE I.EMPRESA = :EMPRESA AND I.DOCUMENTO = :DOCUMENTO AND I.FORNECEDOR = :FORNECEDOR "
        "AND I.NUMERO = :NUMERO AND I.SERIE = :SERIE AND I.SEQ = :SEQ ORDER BY I.ITEM"));
    for (db::Query* q : {qrit_pagar.get(), qrcheque.get()}) {
        vincular(*q);
        q->open();
    }
    if (conhecimentos) {
        qrconhecimento = novaConsulta();
        raiz->addWidget(new QLabel(QStringLiteral("Conhecimentos de Frete"), this));
        dbconhecimento_frete = grade(
            QStringLiteral("dbconhecimento_frete"), *qrconhecimento,
            {ColunaHistorico("EMISSAO", "Emissão", 80), ColunaHistorico("NUMERO_CONHEC_FRETE", "Número", 150),
             ColunaHistorico("ALIQUOTA_ICMS", "Icms", 50, ",0.00"), ColunaHistorico("BASE_ICMS", "Base Icms", 90, ",0.00"),
             ColunaHistorico("VALOR_ICMS", "Valor Icms", 90, ",0.00"), ColunaHistorico("VALOR", "Valor Frete", 90, ",0.00")});
        raiz->addWidget(dbconhecimento_frete);
        qrconhecimento->setSql(QStringLiteral(
            "SELECT CAST(K.EMISSAO AS DATE) EMISSAO, K.NUMERO_CONHEC_FRETE, K.ALIQUOTA_ICMS, K.BASE_ICMS, K.VALOR_ICMS, "
            "K.VALOR FROM CONHECIMENTO_FRETE K WHERE K.EMPRESA = :EMPRESA AND K.DOCUMENTO = :DOCUMENTO AND "
            "K.FORNECEDOR = :FORNECEDOR AND K.NUMERO_TITULO = :NUMERO AND K.SERIE = :SERIE AND K.SEQ = :SEQ "
            "ORDER BY K.EMISSAO, K.NUMERO_CONHEC_FRETE"));
        vincular(*qrconhecimento);
        qrconhecimento->open();
    }
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(botaoSair(QStringLiteral("&Sair")));
    raiz->addLayout(botoes);
}

QLineEdit* Tfrmcons_historico_fornecedor_contas_pagar::campo(const QString& rotulo) const
{
    for (const auto& [r, e] : campos_)
        if (r == rotulo)
            return e;
    return nullptr;
}
