/*
 * Sets up the return request lookup on the shared lookup base, with searches by supplier name,
 * CNPJ/CPF, number and issue date. The search boxes, the rule for typed keys and the check of
 * typed text come from the purchase order lookup's helpers, so a change there reaches this screen
 * too. The position of each search in d.ordens ties the declaration, those helpers and the
 * constructor's box pointers together.
 */
#include "purchasing/ucons_solicitacao_devolucao.h"

#include "purchasing/ucons_pedido_compra.h"

#include "frames/protocolo_pesquisa.h"
#include "services/mensagens.h"

#include <QCheckBox>
#include <QDate>

DeclaracaoConsulta Tfrmcons_solicitacao_devolucao::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta das Solicitações de Devolução de Compra...");
    d.tabela = QStringLiteral("SOLICITACAO_DEVOLUCAO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("NOME_FORNECEDOR");
    d.apelido = QStringLiteral("S");
    // Name and CNPJ/CPF are read from the supplier register, not from the request; a request
    // without a registered supplier still lists, with both empty.
    d.juncoes = QStringLiteral(" LEFT JOIN FORNECEDOR F ON F.EMPRESA = S.EMPRESA AND F.CADASTRO = S.FORNECEDOR");
    d.colunasJuncao = {{QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("COALESCE(F.NOME, '')")},
                       {QStringLiteral("CNPJ_CPF_FORNECEDOR"), QStringLiteral("COALESCE(F.CNPJ_CPF, '')")}};
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 70, direita},
                 {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 80, Qt::AlignCenter},
                 {QStringLiteral("CNPJ_CPF_FORNECEDOR"), QStringLiteral("CNPJ / CPF"), 130},
                 {QStringLiteral("FORNECEDOR"), QStringLiteral("Código"), 60, direita},
                 {QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("Nome do Fornecedor"), 330},
                 {QStringLiteral("TOTAL"), QStringLiteral("Total"), 100, direita, QStringLiteral(",0.00")},
                 {QStringLiteral("STATUS"), QStringLiteral("Status"), 80}};
    const auto ordem = OrdemConsultaCompra;
    // Keep these positions: OrdemDigitadaNomeOuNumero leaves 1 and 3 in force and otherwise
    // answers 2 for a digit and 0 for anything else. Typing "7" in the name search moves to the
    // number.
    d.ordens = {ordem("NOME_FORNECEDOR", "Consultar pelo Nome do Fornecedor ( F2 )", Qt::Key_F2, "n", "Nome do Fornecedor"),
                ordem("CNPJ_CPF_FORNECEDOR", "Consultar pelo CNPJ/CPF do Fornecedor ( F3 )", Qt::Key_F3, "cnpj",
                      "CNPJ/CPF do Fornecedor"),
                ordem("NUMERO", "Consultar pelo Número da Solicitação ( F4 )", Qt::Key_F4, "s", "Nº da Solicitação"),
                ordem("EMISSAO", "Consultar pela Data da Emissão ( F5 )", Qt::Key_F5, "d", "Data da Emissão")};
    d.ordemAoDigitar = OrdemDigitadaNomeOuNumero;
    // Opens on the number; with no box ticked the list goes by the supplier's name.
    d.ordemInicial = 2;
    d.ordemSemCaixa = 0;
    d.temNovo = false;
    d.leFiltro = false;
    return d;
}

Tfrmcons_solicitacao_devolucao::Tfrmcons_solicitacao_devolucao(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_solicitacao_devolucao"), declaracao(), parent)
{
    // Taken by position, in the same sequence as d.ordens.
    cbnome_fornecedor = caixasOrdem.value(0);
    cbcnpj_cpf_fornecedor = caixasOrdem.value(1);
    cbnumero = caixasOrdem.value(2);
    cbdata_emissao = caixasOrdem.value(3);
    resize(960, 500);
}

void Tfrmcons_solicitacao_devolucao::screenShown()
{
    // Emptied before the base shows the screen, so the text of an earlier search is not there when
    // it opens.
    TextoPesquisa.clear();
    TfrmConsultaBase::screenShown();
}

bool Tfrmcons_solicitacao_devolucao::aceitaDigitado(const QString& texto)
{
    // Blank text is refused in the number and date searches, since neither parses; in the other
    // two only a null text is.
    return DigitadoDataOuNumeroAceito(janela().modoOrdem(), texto,
                                      QStringLiteral("Data da Emissão não Informado ou Inválido. Verifique..."),
                                      QStringLiteral("Nº da Solicitação não Informado ou Inválido. Verifique..."));
}
