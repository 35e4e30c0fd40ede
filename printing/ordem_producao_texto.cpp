#include "printing/ordem_producao_texto.h"

#include "frames/dialogos.h"
#include "frames/uprogresso.h"
#include "printing/documentos_financeiros.h"
#include "printing/valores_ordens.h"
#include "services/globais.h"
#include "services/impressao_texto.h"
#include "services/mensagens.h"

QList<QVariantMap> LinhasOrdemProducaoMadeira(int empresa, int numero)
{
    return LerLinhasDocumento(
        QStringLiteral("SELECT O.NUMERO_ORDEM_PRODUCAO O_NUMERO_ORDEM_PRODUCAO, I.PRODUTO I_PRODUTO, "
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
    const int copias = PerguntarQuantidadeCopias(QStringLiteral("Confirma a Impressão da Ordem de Produção ?"));
    const auto fechar = [] {
        if (frmbarra_progresso)
            frmbarra_progresso->fechar();
    };
    // Every copy goes to one output, opened at the first copy found.
    ExecucaoImpressaoTexto execucao(CaminhoModeloServidor(modelo), PortaImpressora1);
    execucao.blocosGrade = blocosGrade;
    execucao.aoFalhar = fechar;
    bool iniciada = false;
    for (int copia = 0; copia < copias; ++copia) {
        const QList<QVariantMap> linhas = ler();
        if (linhas.isEmpty()) {
            MensagemAtencao(QStringLiteral("Ordem de Produção a imprimir não informado ou inexistente. Verifique..."));
            continue;
        }
        const QStringList v = valores(linhas);
        AbrirBarraProgresso(0, QStringLiteral("Imprimindo a Ordem de Produção..."), true);
        // A missing template (or port) drops the copies left.
        if (!iniciada && !execucao.iniciar())
            return false;
        iniciada = true;
        if (!execucao.documento([&v] { DefinirValoresImpressao(v); }, static_cast<int>(linhas.size())))
            return false;
        fechar();
    }
    return iniciada && execucao.concluir();
}

bool ImprimirOrdemProducaoMadeiraTexto(int empresa, int numero)
{
    return ImprimirCopiasOrdemProducaoTexto(
        QStringLiteral("docs/ordem_producao_madereira.kvp"), [=] { return LinhasOrdemProducaoMadeira(empresa, numero); },
        [](const QList<QVariantMap>& l) { return ValoresOrdemProducaoMadeira(LerEmitenteDocumento(), l); }, false);
}
