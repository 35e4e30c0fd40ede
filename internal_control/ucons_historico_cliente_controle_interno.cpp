#include "internal_control/ucons_historico_cliente_controle_interno.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

Tfrmcons_historico_cliente_controle_interno::Tfrmcons_historico_cliente_controle_interno(QWidget* parent)
    : TfrmVisaoHistorico(QStringLiteral("frmcons_historico_cliente_controle_interno"),
                         QStringLiteral("Consulta dos Controles Internos..."), parent)
{
    qrcontrole_interno = novaConsulta();
    qrit_controle_interno = novaConsulta();
    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    raiz->addLayout(g);
    int l = 0;
    edtnumero = campo(g, l, 0, QStringLiteral("Número"), QStringLiteral("NUMERO"));
    g->addLayout(setasPasso(btnanterior, btnproximo), l, 1, Qt::AlignBottom | Qt::AlignLeft);
    campo(g, l, 2, QStringLiteral("Nr. Pedido"), QStringLiteral("NUMERO_PEDIDO"));
    ++l;
    campo(g, l, 0, QStringLiteral("Cliente"), QStringLiteral("CLIENTE"));
    campo(g, l, 1, QStringLiteral("Razão Social / Nome do Cliente"), QStringLiteral("NOME_CLIENTE"), -1, 4);
    campo(g, l, 5, QStringLiteral("Data Emissão"), QStringLiteral("EMISSAO"));
    campo(g, l, 6, QStringLiteral("Contato"), QStringLiteral("CONTATO"));
    campo(g, l, 7, QStringLiteral("Ordem de Compra"), QStringLiteral("ORDEM_COMPRA"));
    ++l;
    campo(g, l, 0, QStringLiteral("Endereço"), QStringLiteral("ENDERECO_CLIENTE"), -1, 5);
    campo(g, l, 5, QStringLiteral("CNPJ / CPF"), QStringLiteral("CNPJ_CPF_CLIENTE"));
    campo(g, l, 6, QStringLiteral("Insc.Estadual / RG"), QStringLiteral("IE_RG_CLIENTE"));
    campo(g, l, 7, QStringLiteral("Fone"), QStringLiteral("FONE_CLIENTE"));
    ++l;
    campo(g, l, 0, QStringLiteral("Representante"), QStringLiteral("REPRESENTANTE"));
    campo(g, l, 1, QStringLiteral("Razão Social / Nome do Representante"), QStringLiteral("NOME_REPRESENTANTE"), -1, 2);
    campo(g, l, 3, QStringLiteral("% Comissão"), QStringLiteral("COMISSAO"), 2);
    campo(g, l, 4, QStringLiteral("Transportadora"), QStringLiteral("TRANSPORTADORA"));
    campo(g, l, 5, QStringLiteral("Razão Social / Nome da Transportadora"), QStringLiteral("NOME_TRANSPORTADORA"), -1,
          3);
    ++l;
    campo(g, l, 0, QStringLiteral("Banco"), QStringLiteral("BANCO"));
    campo(g, l, 1, QStringLiteral("Nome do Banco"), QStringLiteral("NOME_BANCO"), -1, 3);
    campo(g, l, 4, QStringLiteral("Instrução"), QStringLiteral("INSTRUCAO_COBRANCA"));
    campo(g, l, 5, QStringLiteral("Descrição da Instrução de Cobrança"), QStringLiteral("DESCRICAO_INSTRUCAO_COBRANCA"),
          -1, 3);
    ++l;
    campo(g, l, 0, QStringLiteral("Frete"), QStringLiteral("VALOR_FRETE"), 2);
    campo(g, l, 1, QStringLiteral("Seguro"), QStringLiteral("VALOR_SEGURO"), 2);
    edtdespesa = campo(g, l, 2, QStringLiteral("Despesas"), QStringLiteral("VALOR_DESPESA"), 2);
    campo(g, l, 3, QStringLiteral("Desconto"), QStringLiteral("VALOR_DESCONTO"), 2);
    memo(g, l, 4, QStringLiteral("Observações"), QStringLiteral("OBSERVACAO"), 4);
    ++l;
    auto* dias = new QGridLayout;
    dias->setHorizontalSpacing(2);
    for (int i = 1; i <= 10; ++i)
        campo(dias, 0, i - 1, i == 1 ? QStringLiteral("Vencimentos") : QString(),
              QStringLiteral("DIAS_%1").arg(i, 2, 10, QLatin1Char('0')))
            ->setAlignment(Qt::AlignRight);
    g->addLayout(dias, l, 0, 1, 4, Qt::AlignBottom);
    campo(g, l, 4, QStringLiteral("Espécie"), QStringLiteral("ESPECIE"));
    ++l;
    campo(g, l, 0, QStringLiteral("Peso Bruto"), QStringLiteral("PESO_BRUTO"), 3);
    campo(g, l, 1, QStringLiteral("Peso Líquido"), QStringLiteral("PESO_LIQUIDO"), 3);
    campo(g, l, 2, QStringLiteral("Volume"), QStringLiteral("VOLUME"), 3);
    campo(g, l, 3, QStringLiteral("Cubagem"), QStringLiteral("CUBAGEM"), 3);
    campo(g, l, 4, QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE"), 3);
    QLineEdit* produtos = campo(g, l, 6, QStringLiteral("R$ Produtos"), QStringLiteral("TOTAL_PRODUTO"), 2);
    QLineEdit* total = campo(g, l, 7, QStringLiteral("R$ Total"), QStringLiteral("TOTAL"), 2);
    for (QLineEdit* e : {produtos, total}) {
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
    }

    dbit_controle_interno =
        grade(QStringLiteral("dbit_controle_interno"), *qrit_controle_interno,
              {ColunaHistorico("PRODUTO", "Código", 70), ColunaHistorico("DESCRICAO", "Descrição do Produto", 380),
               ColunaHistorico("UNIDADE", "UN", 40), ColunaHistorico("LOTE", "Lote", 70),
               ColunaHistorico("QUANTIDADE", "Quantidade", 90, ",0.000"), ColunaHistorico("VALOR", "Valor", 90, ",0.000"),
               ColunaHistorico("PERCENTUAL_COMISSAO", "Comissão", 70, ",0.00"),
               ColunaHistorico("TOTAL", "Total", 100, ",0.00")});
    raiz->addWidget(dbit_controle_interno, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnvencimento = new QPushButton(QStringLiteral("Vencto"), this);
    btnvencimento->setObjectName(QStringLiteral("btnvencimento"));
    btnvencimento->setAutoDefault(false);
    botoes->addWidget(btnvencimento);
    QPushButton* sair = botaoSair(QStringLiteral("Sair"));
    botoes->addWidget(sair);
    raiz->addLayout(botoes);
    declareAction(QStringLiteral("vencimento"), {[this](ui::Trigger) { btnvencimentoClick(); }, btnvencimento});
    declareAction(QStringLiteral("anterior"), {[this](ui::Trigger) { anterior(); }, btnanterior});
    declareAction(QStringLiteral("proximo"), {[this](ui::Trigger) { proximo(); }, btnproximo});
    // Up on the first item, in the code column, back to the amounts.
    subirParaCampo(dbit_controle_interno, edtdespesa, 0);
    keys().addAction({Qt::Key_F7, Qt::NoModifier, [this] { anterior(); }, false, edtnumero});
    keys().addAction({Qt::Key_F8, Qt::NoModifier, [this] { proximo(); }, false, edtnumero});
    resize(1200, 680);
    abrir(NumeroDocumento);
}

Tfrmcons_historico_cliente_controle_interno::~Tfrmcons_historico_cliente_controle_interno() = default;

void Tfrmcons_historico_cliente_controle_interno::abrir(int numero)
{
    qrcontrole_interno->close();
    qrcontrole_interno->setSql(QStringLiteral(
        "SELECT C.NUMERO, C.NUMERO_PEDIDO, C.CLIENTE, CL.NOME AS NOME_CLIENTE, CAST(C.EMISSAO AS DATE) AS EMISSAO, "
        "C.CONTATO, C.ORDEM_COMPRA, COALESCE(CL.ENDERECO, '') || ' - ' || COALESCE(CL.BAIRRO, '') || ' - ' || "
        "COALESCE(CL.CIDADE, '') || ' - ' || COALESCE(CL.ESTADO, '') AS ENDERECO_CLIENTE, "
        "CL.CNPJ_CPF AS CNPJ_CPF_CLIENTE, CL.IE_RG AS IE_RG_CLIENTE, CL.FONE AS FONE_CLIENTE, C.REPRESENTANTE, "
        "R.NOME AS NOME_REPRESENTANTE, C.COMISSAO, C.TRANSPORTADORA, T.NOME AS NOME_TRANSPORTADORA, C.BANCO, "
        "B.NOME AS NOME_BANCO, C.INSTRUCAO_COBRANCA, I.DESCRICAO AS DESCRICAO_INSTRUCAO_COBRANCA, C.OBSERVACAO, "
        "C.VOLUME, C.ESPECIE, C.PESO_BRUTO, C.PESO_LIQUIDO, C.CUBAGEM, C.QUANTIDADE, C.VALOR_FRETE, C.VALOR_SEGURO, "
        "C.VALOR_DESPESA, C.VALOR_DESCONTO, C.TOTAL_PRODUTO, C.TOTAL, C.DIAS_01, C.DIAS_02, C.DIAS_03, C.DIAS_04, "
        "C.DIAS_05, C.DIAS_06, C.DIAS_07, C.DIAS_08, C.DIAS_09, C.DIAS_10 FROM CONTROLE_INTERNO C "
        "LEFT JOIN CLIENTE CL ON CL.EMPRESA = C.EMPRESA AND CL.CADASTRO = C.CLIENTE "
        "LEFT JOIN REPRESENTANTE_VENDA R ON R.EMPRESA = C.EMPRESA AND R.CADASTRO = C.REPRESENTANTE "
        "LEFT JOIN TRANSPORTADORA T ON T.EMPRESA = C.EMPRESA AND T.CADASTRO = C.TRANSPORTADORA "
        "LEFT JOIN BANCO B ON B.CADASTRO = C.BANCO "
        "LEFT JOIN INSTRUCAO_COBRANCA I ON I.EMPRESA = C.EMPRESA AND I.CADASTRO = C.INSTRUCAO_COBRANCA "
        "WHERE C.EMPRESA = :EMPRESA AND C.NUMERO = :NUMERO"));
    qrcontrole_interno->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    qrcontrole_interno->setInt(QStringLiteral("NUMERO"), numero);
    qrcontrole_interno->open();
    mostrarLinha(*qrcontrole_interno);
    qrit_controle_interno->close();
    qrit_controle_interno->setSql(
        QStringLiteral("SELECT SEQ, PRODUTO, DESCRICAO, UNIDADE, REFERENCIA, LOTE, QUANTIDADE, VALOR, TOTAL, "
                       "PERCENTUAL_COMISSAO FROM IT_CONTROLE_INTERNO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                       "ORDER BY SEQ"));
    qrit_controle_interno->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    qrit_controle_interno->setInt(QStringLiteral("NUMERO"), numero);
    qrit_controle_interno->open();
}

void Tfrmcons_historico_cliente_controle_interno::passo(bool paraTras)
{
    const int atual = (QStringLiteral("0") + edtnumero->text().trimmed()).toInt();
    db::Query q(*trvisao, paraTras ? QStringLiteral("SELECT MAX(NUMERO) FROM CONTROLE_INTERNO WHERE EMPRESA = :E "
                                                    "AND CLIENTE = :C AND NUMERO < :N")
                                   : QStringLiteral("SELECT MIN(NUMERO) FROM CONTROLE_INTERNO WHERE EMPRESA = :E "
                                                    "AND CLIENTE = :C AND NUMERO > :N"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), ClienteAtual);
    q.setInt(QStringLiteral("N"), atual);
    q.open();
    if (!q.field(0).isNull() && q.field(0).asInt() > 0)
        abrir(q.field(0).asInt());
    edtnumero->setFocus();
    edtnumero->selectAll();
}

void Tfrmcons_historico_cliente_controle_interno::anterior()
{
    passo(true);
}

void Tfrmcons_historico_cliente_controle_interno::proximo()
{
    passo(false);
}

void Tfrmcons_historico_cliente_controle_interno::btnvencimentoClick()
{
    TipoDocumento = QStringLiteral("CI");
    ClienteAtual = qrcontrole_interno->isEmpty() ? ClienteAtual
                                                 : qrcontrole_interno->field(QStringLiteral("CLIENTE")).asInt();
    NumeroDocumento = (QStringLiteral("0") + edtnumero->text().trimmed()).toInt();
    SerieDocumento = QStringLiteral("1");
    RestaurarTelaAtiva restaurar{windowTitle()};
    AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente_controle_interno_vencimentos"), nullptr, true);
}
