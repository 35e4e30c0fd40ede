#include "parties/ucons_historico_cliente_nota_fiscal_vencimentos.h"

#include "frames/menu_principal.h"
#include "frames/uprogresso.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/udm.h"
#include "platform/db/query.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Tfrmcons_historico_cliente_nota_fiscal_vencimentos::Tfrmcons_historico_cliente_nota_fiscal_vencimentos(
    QWidget* parent)
    : TfrmVisaoHistorico(QStringLiteral("frmcons_historico_cliente_nota_fiscal_vencimentos"),
                         QStringLiteral("Consulta dos Vencimentos da Nota Fiscal..."), parent)
{
    AbrirParametrosEmpresa();
    qrreceber = novaConsulta();
    qrnota = novaConsulta();
    qrit_nota = novaConsulta();
    auto* raiz = new QVBoxLayout(this);
    AbrirBarraProgresso(0, QStringLiteral("Comunicando com o Servidor. Aguarde..."), true);
    dbreceber = gradeParcelasReceber(*qrreceber);
    raiz->addWidget(dbreceber, 1);
    const auto endereco = [this, raiz](const QString& titulo, const QString& sufixo) {
        auto* grupo = new QGroupBox(titulo, this);
        auto* g = new QGridLayout(grupo);
        campo(g, 0, 0, QStringLiteral("Endereço"), QStringLiteral("ENDERECO_") + sufixo, -1, 2);
        campo(g, 0, 2, QStringLiteral("Bairro"), QStringLiteral("BAIRRO_") + sufixo);
        campo(g, 1, 0, QStringLiteral("Cep"), QStringLiteral("CEP_") + sufixo);
        campo(g, 1, 1, QStringLiteral("Cidade"), QStringLiteral("CIDADE_") + sufixo);
        campo(g, 1, 2, QStringLiteral("Estado"), QStringLiteral("ESTADO_") + sufixo);
        raiz->addWidget(grupo);
    };
    endereco(QStringLiteral(" Endereço de Entrega "), QStringLiteral("ENTREGA"));
    endereco(QStringLiteral(" Endereço de Cobrança "), QStringLiteral("COBRANCA"));
    auto* observacoes = new QGridLayout;
    observacoes->addWidget(new QLabel(QStringLiteral("Observação Extra da Nota Fiscal"), this), 0, 0);
    for (int i = 1; i <= 6; ++i)
        campo(observacoes, i, 0, QString(), QStringLiteral("OBSERVACAO_EXTRA_%1").arg(i, 2, 10, QLatin1Char('0')));
    raiz->addLayout(observacoes);
    raiz->addWidget(new QLabel(QStringLiteral("Legislações"), this));
    melegislacao = new QPlainTextEdit(this);
    melegislacao->setObjectName(QStringLiteral("melegislacao"));
    melegislacao->setReadOnly(true);
    melegislacao->setMaximumHeight(70);
    raiz->addWidget(melegislacao);
    QPushButton* sair = botaoSair(QStringLiteral("&Sair"));
    raiz->addWidget(sair, 0, Qt::AlignRight);

    const int serie = (QStringLiteral("0") + SerieDocumento.trimmed()).toInt();
    const auto chave = [serie](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("SERIE"), serie);
        q.setInt(QStringLiteral("NUMERO"), NumeroDocumento);
    };
    QString colunas;
    for (const char* c : {"ENTREGA", "COBRANCA"})
        for (const char* p : {"ENDERECO", "BAIRRO", "CEP", "CIDADE", "ESTADO"})
            colunas += QStringLiteral("%1_%2, ").arg(QLatin1String(p), QLatin1String(c));
    for (int i = 1; i <= 6; ++i)
        colunas += QStringLiteral("OBSERVACAO_EXTRA_%1%2").arg(i, 2, 10, QLatin1Char('0')).arg(i < 6 ? ", " : "");
    qrnota->setSql(QStringLiteral("SELECT ") + colunas +
                   QStringLiteral(" FROM NOTA WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE AND NUMERO = :NUMERO"));
    chave(*qrnota);
    qrnota->open();
    mostrarLinha(*qrnota);
    qrit_nota->setSql(QStringLiteral("SELECT DISTINCT OBSERVACAO_LEGISLACAO FROM IT_NOTA WHERE EMPRESA = :EMPRESA "
                                     "AND SERIE = :SERIE AND NUMERO = :NUMERO AND LEGISLACAO IS NOT NULL"));
    chave(*qrit_nota);
    qrit_nota->open();
    QString legislacoes;
    for (qrit_nota->first(); !qrit_nota->eof(); qrit_nota->next())
        legislacoes += qrit_nota->field(0).asString() + QLatin1Char('\n');
    melegislacao->setPlainText(legislacoes);
    if (frmbarra_progresso)
        frmbarra_progresso->fechar();
    resize(900, 640);
}

Tfrmcons_historico_cliente_nota_fiscal_vencimentos::~Tfrmcons_historico_cliente_nota_fiscal_vencimentos() = default;
