#pragma once

// Bank-collection model (boletos) and the engine routines shared by every bank:
// field formatting, check digits, due-date factor, barcode and digitable line,
// dispatch to the bank classes and the remittance frame.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <vector>

// ---------------------------------------------------------------------------
// Enumerations (ordinal order is part of the contract)

enum TLayoutArquivo { laCNAB240, laCNAB400, laOutro };

enum TTipoMovimento { tmRemessa, tmRetorno, tmRemessaTeste, tmRetornoTeste, tmOutro };

enum TAceiteDocumento { adSim, adNao };

enum TEmissaoBoleto { ebBancoEmite, ebClienteEmite, ebBancoReemite, ebBancoNaoReemite };

enum TTipoInscricao { tiPessoaFisica, tiPessoaJuridica, tiOutro };

enum TEspecieDocumento {
    edAluguel, edApoliceSeguro, edCheque, edContrato, edContribuicaoConfederativa,
    edCosseguros, edDividaAtivaEstado, edDividaAtivaMunicipio, edDividaAtivaUniao,
    edDuplicataMercantil, edDuplicataMercantialIndicacao, edDuplicataRural,
    edDuplicataServico, edDuplicataServicoIndicacao, edFatura, edLetraCambio,
    edMensalidadeEscolar, edNotaCreditoComercial, edNotaCreditoExportacao,
    edNotaCreditoIndustrial, edNotaCreditoRural, edNotaDebito, edNotaPromissoria,
    edNotaPromissoriaRural, edNotaSeguro, edOutros, edParcelaConsorcio, edRecibo,
    edTriplicataMercantil, edTriplicataServico, edWarrant
};

enum TTipoOcorrencia {
    // commands sent to the bank
    toRemessaRegistrar, toRemessaBaixar, toRemessaDebitarEmConta,
    toRemessaConcederAbatimento, toRemessaCancelarAbatimento, toRemessaConcederDesconto,
    toRemessaCancelarDesconto, toRemessaAlterarVencimento, toRemessaProtestar,
    toRemessaCancelarInstrucaoProtesto, toRemessaDispensarJuros,
    toRemessaAlterarNomeEnderecoSacado, toRemessaAlterarNumeroControle,
    toRemessaOutrasOcorrencias,
    // events reported by the bank
    toRetornoRegistroConfirmado, toRetornoRegistroRecusado, toRetornoComandoRecusado,
    toRetornoLiquidado, toRetornoLiquidadoEmCartorio, toRetornoLiquidadoParcialmente,
    toRetornoLiquidadoSaldoRestante, toRetornoLiquidadoSemRegistro, toRetornoLiquidadoPorConta,
    toRetornoBaixaSolicitada, toRetornoBaixado, toRetornoBaixadoPorDevolucao,
    toRetornoBaixadoFrancoPagamento, toRetornoBaixaPorProtesto,
    toRetornoRecebimentoInstrucaoBaixar, toRetornoBaixaOuLiquidacaoEstornada,
    toRetornoTituloEmSer, toRetornoRecebimentoInstrucaoConcederAbatimento,
    toRetornoAbatimentoConcedido, toRetornoRecebimentoInstrucaoCancelarAbatimento,
    toRetornoAbatimentoCancelado, toRetornoRecebimentoInstrucaoConcederDesconto,
    toRetornoDescontoConcedido, toRetornoRecebimentoInstrucaoCancelarDesconto,
    toRetornoDescontoCancelado, toRetornoRecebimentoInstrucaoAlterarDados,
    toRetornoDadosAlterados, toRetornoRecebimentoInstrucaoAlterarVencimento,
    toRetornoVencimentoAlterado, toRetornoAlteracaoDadosNovaEntrada,
    toRetornoAlteracaoDadosBaixa, toRetornoRecebimentoInstrucaoProtestar,
    toRetornoProtestado, toRetornoRecebimentoInstrucaoSustarProtesto,
    toRetornoProtestoSustado, toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente,
    toRetornoDebitoEmConta, toRetornoRecebimentoInstrucaoAlterarNomeSacado,
    toRetornoNomeSacadoAlterado, toRetornoRecebimentoInstrucaoAlterarEnderecoSacado,
    toRetornoEnderecoSacadoAlterado, toRetornoEncaminhadoACartorio,
    toRetornoRetiradoDeCartorio, toRetornoRecebimentoInstrucaoDispensarJuros,
    toRetornoJurosDispensados, toRetornoManutencaoTituloVencido,
    toRetornoRecebimentoInstrucaoAlterarTipoCobranca, toRetornoTipoCobrancaAlterado,
    toRetornoDespesasProtesto, toRetornoDespesasSustacaoProtesto,
    toRetornoDebitoCustasAntecipadas, toRetornoCustasCartorioDistribuidor,
    toRetornoCustasEdital, toRetornoProtestoOuSustacaoEstornado, toRetornoDebitoTarifas,
    toRetornoAcertoDepositaria, toRetornoOutrasOcorrencias
};

// What a return occurrence means for the title, as the settlement acts on
// it; an occurrence code the bank's table does not know is ncDesconhecida.
enum TNaturezaOcorrencia {
    ncDesconhecida, ncEntrada, ncLiquidacao, ncRecusa, ncBaixa, ncProtesto, ncAlteracao, ncTarifa, ncInformacao
};

// ---------------------------------------------------------------------------
// Errors: every refusal of the engine or of a bank class carries a Portuguese
// text that the calling screen shows as it stands.

// The title's data a refusal is about, where the beneficiary's setup gives
// it: the caller knows where each is set and can say so.
enum class TvqDado {
    Nenhum,
    Agencia,
    DigitoAgencia,
    Conta,
    DigitoConta,
    Convenio,
    Carteira,
    CodigoCedente,
    DigitoCodigoCedente,
    NossoNumero,
};

class EvqCobranca : public std::exception {
public:
    explicit EvqCobranca(QString mensagem, QList<TvqDado> dados = {});
    const QString& Mensagem() const { return mensagem_; }
    // The data the refusal is about; empty when it is about none of them.
    const QList<TvqDado>& Dados() const { return dados_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString mensagem_;
    QByteArray utf8_;
    QList<TvqDado> dados_;
};

// ---------------------------------------------------------------------------
// Model

class TvqBanco {
public:
    QString Codigo() const { return codigo_; }
    // Stored as three digits; "000" (and empty) clears the code.
    void SetCodigo(const QString& valor);
    QString Digito() const;
    QString Nome() const; // asks the bank class; raises when there is none
    void Copiar(const TvqBanco& origem) { SetCodigo(origem.Codigo()); }

private:
    QString codigo_;
};

class TvqEndereco {
public:
    QString Rua;
    QString Numero;
    QString Complemento;
    QString Bairro;
    QString Cidade;
    QString EMail;

    QString Estado() const { return estado_; }
    void SetEstado(const QString& valor) { estado_ = valor.left(2); }
    QString CEP() const { return cep_; }
    void SetCEP(const QString& valor) { cep_ = valor.left(8); }

    void Copiar(const TvqEndereco& origem) { *this = origem; }

private:
    QString estado_;
    QString cep_;
};

class TvqContaBancaria {
public:
    TvqBanco Banco;
    QString CodigoAgencia;
    QString DigitoAgencia;
    QString NumeroConta;
    QString DigitoConta;
    QString NomeCliente;

    void Copiar(const TvqContaBancaria& origem) { *this = origem; }
};

class TvqPessoa {
public:
    TTipoInscricao TipoInscricao = tiPessoaFisica;
    QString NumeroCPFCGC;
    QString Nome;
    TvqEndereco Endereco;
    TvqContaBancaria ContaBancaria;

    void Copiar(const TvqPessoa& origem) { *this = origem; }
};

class TvqCedente : public TvqPessoa {
public:
    QString CodigoCedente;
    QString DigitoCodigoCedente;

    void Copiar(const TvqCedente& origem) { *this = origem; }
};

class TvqCobCodBar;

class TvqTitulo {
public:
    QString TipoLayout;
    TTipoOcorrencia TipoOcorrencia = toRemessaRegistrar;
    QString OcorrenciaOriginal;
    QString DescricaoOcorrenciaOriginal;
    QString MotivoRejeicaoComando;
    QString DescricaoMotivoRejeicaoComando;
    QString LocalPagamento = QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
    TvqCedente Cedente;
    TvqPessoa Sacado;
    QString SeuNumero;
    QString NossoNumero;
    QString NumeroDocumento;
    QString NumeroParcela;
    QString Carteira;
    QString CarteiraCodigo;
    QString Convenio;
    TAceiteDocumento AceiteDocumento = adNao;
    TEspecieDocumento EspecieDocumento = edRecibo;
    // A null date means "not set".
    QDate DataProcessamento;
    QDate DataDocumento;
    QDate DataVencimento;
    QDate DataOcorrencia;
    QDate DataCredito;
    QDate DataAbatimento;
    QDate DataDesconto;
    QDate DataMoraJuros;
    QString NegativarProtesto;
    QDate DataProtesto;
    QDate DataBaixa;
    // Amounts are money in reais. Fine and interest come in two forms, either
    // of which a title may give: Valor* as money and Percentual* as a
    // percentage of ValorDocumento (2 means 2 %). Interest is for the period
    // of TipoMoraJuros: a day for "Dia", a month otherwise. A bank writer never
    // reads the two forms itself: it asks the conversions below and writes
    // the result in the unit and implied decimals of its own layout.
    double ValorDocumento = 0;
    double ValorDespesaCobranca = 0;
    double ValorAbatimento = 0;
    double ValorDesconto = 0;
    QString TipoMoraJuros;
    bool ImprimeValorMoraJuros = false;
    double PercentualMoraJuros = 0;
    double ValorMoraJuros = 0;
    bool ImprimeValorMulta = false;
    double PercentualMulta = 0;
    double ValorMulta = 0;
    double ValorIOF = 0;
    double ValorOutrasDespesas = 0;
    double ValorOutrosCreditos = 0;
    QStringList Instrucoes;
    TEmissaoBoleto EmissaoBoleto = ebClienteEmite;
    // Filled by the return readers: the amount the payer paid, what the
    // occurrence means and the line of the file the title was read from.
    double ValorPago = 0;
    TNaturezaOcorrencia NaturezaOcorrencia = ncDesconhecida;
    int LinhaRetorno = 0;

    void Copiar(const TvqTitulo& origem) { *this = origem; }

    // The fine in money: ValorMulta, or PercentualMulta of ValorDocumento.
    double MultaEmValor() const;
    // The fine as a percentage: PercentualMulta, or ValorMulta over ValorDocumento.
    double MultaEmPercentual() const;
    // Interest in money for the period of TipoMoraJuros: ValorMoraJuros, or
    // PercentualMoraJuros of ValorDocumento.
    double JurosEmValor() const;
    // Interest as a percentage a month (a daily figure counts 30 days).
    double JurosPercentualMensal() const;
    // Interest in money for one day late (a monthly figure over 30 days), in
    // cents as the layouts that charge an amount a day take it.
    double JurosPorDia() const;
    bool TemJuros() const { return JurosEmValor() > 0; }

    // Check digit of NossoNumero, computed by the bank class.
    QString DigitoNossoNumero() const;
    // 44-digit barcode; refuses values and free fields that do not fit it.
    TvqCobCodBar CodigoBarrasTitulo() const;
    // Lets the bank class rewrite the four boleto boxes; without a class or
    // method the texts stay as the caller prepared them. Returns whether the
    // bank rewrote them.
    bool FormatarBoleto(QString& agenciaCodigoCedente, QString& nossoNumero,
                        QString& carteira, QString& especie) const;
};

class TvqTituloList {
public:
    TvqTituloList() = default;
    TvqTituloList(const TvqTituloList& outra);
    TvqTituloList& operator=(const TvqTituloList& outra);
    TvqTituloList(TvqTituloList&&) = default;
    TvqTituloList& operator=(TvqTituloList&&) = default;

    int Count() const { return static_cast<int>(titulos_.size()); }
    void Clear() { titulos_.clear(); }
    // Raises on an index outside the list.
    TvqTitulo& ObterTitulo(int indice);
    const TvqTitulo& ObterTitulo(int indice) const;
    // Appends an independent copy; the caller keeps its title.
    TvqTitulo& Adicionar(const TvqTitulo& titulo);
    // Appends a title the caller gives up (the return readers build one per detail).
    TvqTitulo& Adicionar(TvqTitulo&& titulo);

private:
    std::vector<std::unique_ptr<TvqTitulo>> titulos_;
};

class TvqCobranca {
public:
    QString NomeArquivo;
    int NumeroArquivo = 0;
    QDateTime DataArquivo;
    TLayoutArquivo LayoutArquivo = laCNAB400;
    TTipoMovimento TipoMovimento = tmRetorno;
    TvqTituloList Titulos;

    // Writes the remittance file NomeArquivo through the first title's bank.
    // Returns the bank's answer; no file is written when it is false or raises.
    bool GerarRemessa();
};

// The 44-digit barcode of a title and what is derived from it.
class TvqCobCodBar {
public:
    QString CodigoBarras;
    // Warnings the bank gave while computing the code, for the caller to show.
    QStringList Avisos;

    // 47 digits in five fields, 54 characters with points and spaces. Refuses
    // a code that is not 44 digits.
    QString LinhaDigitavel() const;
    // Interleaved 2 of 5 elements: "0" narrow, "1" wide, bars and spaces
    // alternating from a bar; "Erro" when the barcode holds a non-digit.
    QString CodigoBarrasI25() const;
};

// ---------------------------------------------------------------------------
// Field formatting and arithmetic

// Fixed-width file field: upper case, trimmed, accents removed, other signs
// blanked, cut and filled to exactly `largura` characters.
QString FormatarCampo(const QString& texto, int largura, bool alinhadoEsquerda, QChar preenchimento);

QString modulo10(const QString& digitos);
QString modulo11(const QString& digitos, int base = 9, bool resto = false);
QString CalculaModulo1111Digitos(const QString& digitos, int naoUsado = 0);
QString CalculaModulo1110Digitos(const QString& digitos, int naoUsado = 0);

// Due-date factor. Day count from 07/10/1997 while it is at most 9999; from
// 22/02/2025 on the banks restart it at 1000 every 9000 days. No date gives
// "0", the banks' "no due date"; a date before 07/10/1997 is refused.
QString FatorVencimento(const QDate& data);
// The due date a factor stands for: of the dates carrying that factor, the
// one nearest to `hoje`. Null for factor 0 (no due date), for a factor
// outside 0..9999 and for one that is not numeric.
QDate DataFatorVencimento(const QString& fator, const QDate& hoje);

// Whole days from the first date to the second (second − first).
int DiasEntreDatas(const QDate& primeira, const QDate& segunda);

// Record helpers of the bank writers.
QString FormatarData(const QDate& data, const QString& formato); // zeros when null
qint64 ValorEmCentavos(double valor);                              // half away from zero
// A value with `casas` implied decimals (2 % with 2 decimals is 200), half
// away from zero.
qint64 ValorComCasas(double valor, int casas);
QString FormatarValor(double valor, int largura);                  // N13 and the like
QString CodigoInscricao(TTipoInscricao tipo);                      // "01", "02", "03"

// ---------------------------------------------------------------------------
// Warnings a bank class gives while the engine computes (a boleto that will
// print with an error, for one). They never stop the work and never open a
// dialog in the middle of a computation: the engine hands them back with its
// result and the caller shows them afterwards.

void AvisarCobranca(const QString& texto);

// Collects the warnings given on this thread while it lives; without one a
// warning is only logged.
class ColetaAvisosCobranca {
public:
    ColetaAvisosCobranca();
    ~ColetaAvisosCobranca();
    ColetaAvisosCobranca(const ColetaAvisosCobranca&) = delete;
    ColetaAvisosCobranca& operator=(const ColetaAvisosCobranca&) = delete;

    const QStringList& Avisos() const { return avisos_; }

private:
    friend void AvisarCobranca(const QString& texto);
    QStringList avisos_;
    ColetaAvisosCobranca* anterior_;
};
