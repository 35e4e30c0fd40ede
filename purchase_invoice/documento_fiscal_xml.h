#pragma once
// The supplier's NF-e (model "55") or the carrier's CT-e (model "57") read
// from its XML file: what the entry of a purchase invoice takes from it.
// One pass over the bytes; nothing is written anywhere. Anything outside
// what the published layouts allow at the places read (a DTD, an entity,
// another namespace or model, an oversized value, a key that does not
// check) refuses the whole file.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// A party of the document (issuer, recipient, the CT-e's sender and others).
struct ParteDocumentoXml {
    bool presente = false;
    QString cnpjCpf; // digits (and the letters of an alphanumeric CNPJ)
    QString inscricaoEstadual;
    QString razaoSocial;
    QString nomeFantasia;
    QString endereco;
    QString numeroEndereco;
    QString complemento;
    QString bairro;
    QString cidade; // IBGE code of the city, as the city register keeps it
    QString cep;
    QString fone;
    int regimeTributario = 0; // NF-e issuer: 1, 2 or 3 (CRT); 0 when absent
};

struct VencimentoDocumentoXml {
    QString numero;
    QDate vencimento;
    double valor = 0;
};

// One item of an NF-e.
struct ItemDocumentoXml {
    int numeroItem = 0; // 1-based counter
    QString produto;    // the supplier's code (cProd)
    QString codigoBarra;
    QString codigoBarraTributavel;
    QString descricao;
    QString unidadeConsumo;
    QString unidadeTributavel;
    double quantidade = 0, quantidadeTributavel = 0, valorUnitario = 0, valorUnitarioTributavel = 0, desconto = 0,
           total = 0, despesa = 0, frete = 0, seguro = 0;
    QString ncm, cest, cfop; // digits only
    QString numeroPedido;
    int numeroItemPedido = 0;
    QString origem;  // orig
    QString cstIcms; // CST, or the CSOSN of a Simples Nacional issuer
    bool csosn = false;
    double aliquotaIcms = 0, baseIcms = 0, valorIcms = 0;
    double aliquotaSt = 0, baseSt = 0, valorSt = 0;
    double baseStRetido = 0, aliquotaStRetido = 0, valorStRetido = 0, valorStSubstituto = 0;
    QString cstIpi; // as the issuer wrote it (an exit code)
    double baseIpi = 0, aliquotaIpi = 0, valorIpi = 0;

    // Origin followed by the CST (or CSOSN), three characters at least.
    QString tributoIcms() const;
    // The entry IPI situation of the exit code.
    QString tributoIpi() const;
};

struct DocumentoFiscalXml {
    QString modelo; // "55" or "57"
    QString versao;
    QString chaveAcesso; // 44 characters, checked
    QString serie;
    int numero = 0;
    QDate emissao; // the date as written, whatever the time zone
    QString indicadorFormaPagamento; // NF-e; empty when absent
    int tomador = 0;                 // CT-e: 0 sender, 1 dispatcher, 2 receiver, 3 recipient, 4 another party
    QString cidadeInicio, cidadeFim; // CT-e: cMunIni, cMunFim

    ParteDocumentoXml emitente;
    ParteDocumentoXml destinatario;
    ParteDocumentoXml remetente, expedidor, recebedor, outroTomador; // CT-e

    QStringList notasReferenciadas; // access keys of referenced NF-e, in order

    double baseIcms = 0, valorIcms = 0, aliquotaIcms = 0, baseSt = 0, valorSt = 0, totalProduto = 0, valorFrete = 0,
           valorDespesa = 0, valorDesconto = 0, valorIpi = 0, totalNotaFiscal = 0;

    QString transportadoraCnpjCpf;
    QString modalidadeFrete;

    std::vector<VencimentoDocumentoXml> vencimentos;
    std::vector<ItemDocumentoXml> itens;

    // The party a CT-e's freight is charged to (its toma); the recipient
    // for an NF-e.
    const ParteDocumentoXml& parteTomadora() const;
};

struct LeituraDocumentoXml {
    bool valido = false;
    DocumentoFiscalXml documento;
    QString motivo; // why it was refused
    qint64 linha = 0, coluna = 0;
    // "Arquivo XML inválido: " + the reason and where it was found.
    QString mensagem() const;
};

// Limits of what is read.
namespace LimitesDocumentoXml {
constexpr qint64 TamanhoArquivo = 10 * 1024 * 1024;
constexpr int Profundidade = 64;
constexpr int TamanhoTexto = 64 * 1024;
constexpr int Itens = 990;
constexpr int Vencimentos = 120;
} // namespace LimitesDocumentoXml

// modelo: "55" or "57", the model the entry's header names.
LeituraDocumentoXml LerDocumentoFiscalXml(const QByteArray& bytes, const QString& modelo);

// The entry IPI situation of an exit CST: the code minus 50, two digits;
// "49" for an empty, non-numeric or lower code.
QString TributoIpiEntrada(const QString& cstIpi);
// Origin and CST left-padded with zeros to three characters; "040" when
// both are empty.
QString TributoIcmsEntrada(const QString& origem, const QString& cst);
