#include "purchasing/ucons_cotacao.h"

#include "purchasing/ucons_pedido_compra.h"

#include "services/mensagens.h"

#include <QDate>

DeclaracaoConsulta Tfrmcons_cotacao::declaracao(Modo modo)
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta da Cotação de Preços...");
    d.tabela = QStringLiteral("COTACAO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("NOME_FORNECEDOR");
    d.apelido = QStringLiteral("C");
    d.juncoes = QStringLiteral(" LEFT JOIN IT_COTACAO_FORNECEDOR ICF ON ICF.EMPRESA = C.EMPRESA AND ICF.NUMERO = C.NUMERO");
    if (modo == Modo::Precos)
        d.juncoes += QStringLiteral(" AND ICF.SEQ = 1");
    // A quotation is listed once per supplier (once without any): the rows
    // of one quotation are told apart by the supplier's SEQ (0: none).
    d.colunasJuncao = {
        {QStringLiteral("SEQ_FORNECEDOR"), QStringLiteral("COALESCE(ICF.SEQ, 0)")},
        {QStringLiteral("FORNECEDOR"), QStringLiteral("ICF.FORNECEDOR")},
        {QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("COALESCE(ICF.NOME_FORNECEDOR, '')")},
        {QStringLiteral("CONTATO_FORNECEDOR"), QStringLiteral("ICF.CONTATO_FORNECEDOR")},
    };
    d.chaveLinha = QStringLiteral("SEQ_FORNECEDOR");
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 60, direita},
                 {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 65, Qt::AlignCenter},
                 {QStringLiteral("FORNECEDOR"), QStringLiteral("Fornec."), 60, direita},
                 {QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("Razão Social / Nome do Fornecedor"), 311},
                 {QStringLiteral("CONTATO_FORNECEDOR"), QStringLiteral("Contato"), 100},
                 {QStringLiteral("TOTAL"), QStringLiteral("R$ Total"), 60, direita, QStringLiteral(",0.00")}};
    // A typed value positions the list at the first row that begins with
    // it; none does: told, the list stays.
    OrdemConsulta numero{QStringLiteral("NUMERO"), QStringLiteral("Consultar pelo Número  ( F2 )"), Qt::Key_F2,
                         QStringLiteral("s")};
    numero.rotulo = QStringLiteral("Número");
    numero.naoEncontrado = QStringLiteral("Número da Cotação não Encontrado. Verifique...");
    OrdemConsulta nome{QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("Consultar pelo Nome do Fornecedor  ( F3 )"),
                       Qt::Key_F3, QStringLiteral("n")};
    nome.rotulo = QStringLiteral("Razão Social / Nome do Fornecedor");
    nome.naoEncontrado = QStringLiteral("Fornecedor da Cotação não Encontrada. Verifique...");
    OrdemConsulta emissao{QStringLiteral("EMISSAO"), QStringLiteral("Consultar pela Data de Emissão  ( F4 )"), Qt::Key_F4,
                          QStringLiteral("d")};
    emissao.rotulo = QStringLiteral("Emissão");
    emissao.decrescente = 1; // newest first
    emissao.naoEncontrado = QStringLiteral("Emissão da Cotação não Encontrada. Verifique...");
    d.ordens = {numero, nome, emissao};
    d.ordemInicial = 0; // the number box, ticked when the lookup opens
    // The first list shows the newest quotations first; what is typed then
    // searches the number.
    d.ordemPrimeiraLista = 2;
    // A letter searches the supplier's name; anything else the order in force.
    d.ordemAoDigitar = [](int ordem, QChar tecla) { return tecla.isLetter() ? 1 : ordem; };
    d.ordenaPeloTitulo = true;
    d.temNovo = false;
    d.leFiltro = false;
    return d;
}

Tfrmcons_cotacao::Tfrmcons_cotacao(Modo modo, QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_cotacao"), declaracao(modo), parent)
{
    resize(720, 480);
}

bool Tfrmcons_cotacao::aceitaDigitado(const QString& texto)
{
    return DigitadoDataOuNumeroAceito(janela().modoOrdem(), texto,
                                      QStringLiteral("Emissão da Cotação não Encontrada. Verifique..."),
                                      QStringLiteral("Número da Cotação não Encontrado. Verifique..."));
}
