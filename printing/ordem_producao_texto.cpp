#include "printing/ordem_producao_texto.h"

#include "frames/dialogos.h"
#include "frames/uprogresso.h"
#include "printing/documentos_financeiros.h"
#include "printing/valores_ordens.h"
#include "services/globais.h"
#include "services/impressao_texto.h"
#include "services/mensagens.h"

#include <algorithm>

QList<QVariantMap> LinhasOrdemProducaoMadeira(int empresa, int numero)
{
    return LerLinhasDocumento(
        QStringLiteral("SELECT O.NUMERO_ORDEM_PRODUCAO O_NUMERO_ORDEM_PRODUCAO, I.SEQ I_SEQ, I.PRODUTO I_PRODUTO, "
                       "I.DESCRICAO_PRODUTO, I.UNIDADE_PRODUTO PR_UNIDADE, I.QUANTIDADE I_QUANTIDADE "
                       "FROM ORDEM_PRODUCAO O "
                       "LEFT JOIN IT_ORDEM_PRODUCAO I ON I.EMPRESA = O.EMPRESA AND I.NUMERO = O.NUMERO "
                       "LEFT JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO "
                       "WHERE O.EMPRESA = :EMPRESA AND O.NUMERO = :NUMERO ORDER BY I.SEQ"),
        {{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("NUMERO"), numero}});
}

bool ImprimirCopiasOrdemProducaoTexto(const QString& modelo, const std::function<QList<QVariantMap>()>& ler,
                                      const std::function<QStringList(const QList<QVariantMap>&)>& valores,
                                      bool blocosGrade)
{
    // An order missing, or without items, is told once, before the copies.
    const QList<QVariantMap> linhas = ler();
    const bool comItens = std::any_of(linhas.begin(), linhas.end(),
                                      [](const QVariantMap& l) { return !l.value(QStringLiteral("I_SEQ")).isNull(); });
    if (!comItens) {
        MensagemAtencao(QStringLiteral("Ordem de Produção a imprimir não informado ou inexistente. Verifique..."));
        return false;
    }
    const int copias = PerguntarQuantidadeCopias(QStringLiteral("Confirma a Impressão da Ordem de Produção ?"));
    if (copias <= 0)
        return false;
    const QStringList v = valores(linhas);
    AbrirBarraProgresso(0, QStringLiteral("Imprimindo a Ordem de Produção..."), true);
    const auto fechar = [] {
        if (frmbarra_progresso)
            frmbarra_progresso->fechar();
    };
    // Every copy in one output, each from value 1; a missing template
    // prints none.
    ModoImpressaoTexto modo;
    modo.linhasRepetidas = static_cast<int>(linhas.size());
    modo.blocosGrade = blocosGrade;
    modo.copias = copias;
    const bool impresso = ImprimirDocumentoTexto(CaminhoModeloServidor(modelo), PortaImpressora1,
                                                 [&v] { DefinirValoresImpressao(v); }, modo, fechar);
    fechar();
    return impresso;
}

bool ImprimirOrdemProducaoMadeiraTexto(int empresa, int numero)
{
    return ImprimirCopiasOrdemProducaoTexto(
        QStringLiteral("docs/ordem_producao_madereira.kvp"), [=] { return LinhasOrdemProducaoMadeira(empresa, numero); },
        [](const QList<QVariantMap>& l) { return ValoresOrdemProducaoMadeira(LerEmitenteDocumento(), l); }, false);
}
